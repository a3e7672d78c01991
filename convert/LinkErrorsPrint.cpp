// tPrintLinkErrors: the lines of the Link Errors list as plain rows of one print job, the page
// being printed shown in the window's title.
#include "convert/Convert.h"
#include "convert/Import.h"
#include "print/PrintJob.h"
#include "store/LanguageText.h"

namespace {

enum LinkPrintText : std::int32_t { kTextPrinting = 276, kTextWindow = 752 };
constexpr USHORT kLinkList = 3023;

void TitleShow(const String& title) {
  F_LinkErr().SetText(title);
  if (LinkPrintTitleSeen()) LinkPrintTitleSeen()(title);
}

void PageShow(short page) { TitleShow(StrFromTable(kTextPrinting) + String("..") + GuiStr(page)); }

}  // namespace

std::function<void(const String&)>& LinkPrintTitleSeen() {
  static std::function<void(const String&)> seen;
  return seen;
}

void tPrintLinkErrors() {
  PrintJob job("Link Errors", "QD - Imported Link Errors", "COP=1", 8, 0);
  if (!job.begun()) Thread::Exit(1);  // the printer functions have said why
  short shown = 1;
  PageShow(shown);
  _WINDOW& list = F_LinkErr()[kLinkList];
  // The count is asked again for every line: the list is the window's, not the thread's.
  for (LONG i = 0; i < list.ItemCount(); ++i) {
    String text = list.GetItemText(i);
    // A row of nothing would not be a row: the heading's blank line keeps its place.
    if (text.IsEmpty()) text = String(" ");
    if (const short page = Print_Print(text); page != shown) {
      shown = page;
      PageShow(shown);
    }
  }
  TitleShow(StrFromTable(kTextWindow));
  job.End();
}
