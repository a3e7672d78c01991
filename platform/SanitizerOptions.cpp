// Linked into every program and test of a QD_SANITIZE build: the sanitizers' defaults, so that a
// test run by hand, a second program a test starts and ctest all run alike. ASAN_OPTIONS,
// UBSAN_OPTIONS and LSAN_OPTIONS given in the environment still add to these and win.

extern "C" {

// A fault stops the process with a stack; the first report is the one that matters.
const char* __asan_default_options() {
  return "detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:"
         "strict_string_checks=0:check_initialization_order=1:allow_user_segv_handler=1";
}

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Blocks that the libraries below us keep for the life of the process (Qt's font, platform and
// thread caches, fontconfig's configuration, GLib's type system, the dynamic loader's) are not
// leaks of ours; a block our code allocates and loses still shows, with our frames in its stack.
const char* __lsan_default_suppressions() {
  return "leak:libQt6Core.so\n"
         "leak:libQt6Gui.so\n"
         "leak:libQt6Widgets.so\n"
         "leak:libQt6PrintSupport.so\n"
         "leak:libQt6Charts.so\n"
         "leak:libQt6OpenGL.so\n"
         "leak:libQt6DBus.so\n"
         "leak:libqoffscreen.so\n"
         "leak:libqxcb.so\n"
         "leak:libQt6XcbQpa.so\n"
         "leak:libfontconfig.so\n"
         "leak:libfreetype.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libdbus-1.so\n"
         "leak:libcups.so\n"
         "leak:libgnutls.so\n"
         "leak:libp11-kit.so\n"
         "leak:libEGL\n"
         "leak:libGLX\n"
         "leak:ld-linux-x86-64.so\n";
}
}
