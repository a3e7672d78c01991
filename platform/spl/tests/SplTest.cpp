// Print queues and jobs on the PDF queue: the queue list and the default queue, forms and
// the job-properties dialog, and a two-page job read back from the file it wrote (its page
// objects, and the text of each page through the fonts' character maps).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/pm/pmgpi.h"
#include "platform/pm/pmwin.h"
#include "platform/prf/Prf.h"
#include "platform/spl/pmspl.h"
#include "platform/testing/PrintedPdf.h"
#include "platform/testing/TempHome.h"

namespace {

// ---- Reading back what the PDF writer made ------------------------------------------------
// Enough of PDF for our own files: numbered objects, Flate streams, page objects in order,
// the text shown on each page (hex glyph strings) and the ToUnicode maps of the fonts.
class PdfFile {
 public:
  // Builds the object table that the other methods read, in one pass over the bytes: for each "n 0
  // obj" head it keeps what stands between the head and the next "endobj". Only generation 0 is
  // matched. When a number occurs twice, the later body replaces the earlier one.
  explicit PdfFile(const std::string& bytes) : data_(QByteArray::fromStdString(bytes)) {
    static const QRegularExpression obj(R"((\d+)\s+0\s+obj\b)");
    // Latin-1 keeps one character per byte, so positions in the text are positions in the bytes.
    const QString text = QString::fromLatin1(data_);
    auto it = obj.globalMatch(text);
    while (it.hasNext()) {
      auto m = it.next();
      int start = static_cast<int>(m.capturedEnd());
      int end = data_.indexOf("endobj", start);
      // A head with no "endobj" after it ends the scan; the objects found before it stay usable.
      if (end < 0) break;
      objects_[m.captured(1).toInt()] = data_.mid(start, end - start);
    }
  }
  // The page objects, in the order of the page tree's kids.
  std::vector<int> Pages() const {
    // Goes through the objects in number order and takes the references in the /Kids list of each
    // page tree node. The trailing "s" in the tested type keeps single pages out. Every kid is
    // taken as a page, so this suits a flat tree: "[5 0 R 9 0 R]" gives 5, 9.
    std::vector<int> out;
    static const QRegularExpression kids(R"(/Kids\s*\[([^\]]*)\])");
    static const QRegularExpression ref(R"((\d+)\s+0\s+R)");
    for (const auto& [n, body] : objects_) {
      if (!body.contains("/Type /Pages") && !body.contains("/Type/Pages")) continue;
      auto k = kids.match(QString::fromLatin1(body));
      if (!k.hasMatch()) continue;
      auto it = ref.globalMatch(k.captured(1));
      while (it.hasNext()) out.push_back(it.next().captured(1).toInt());
    }
    return out;
  }
  // The text shown on a page, through the ToUnicode maps of all fonts.
  std::string PageText(int page) const {
    // Follows the page's /Contents reference to one content stream, collects the hex strings in it
    // and turns each glyph code into text. A page number that is not in the table throws from
    // at(); a page without a single /Contents reference gives an empty text.
    static const QRegularExpression contents(R"(/Contents\s+(\d+)\s+0\s+R)");
    auto m = contents.match(QString::fromLatin1(objects_.at(page)));
    if (!m.hasMatch()) return {};
    QByteArray content = Stream(m.captured(1).toInt());
    // One map serves all fonts of the file, so a page's font choice need not be followed. This
    // relies on the fonts not giving the same code to different characters.
    std::map<unsigned, std::u32string> cmap = CharMap();
    std::u32string text;
    static const QRegularExpression shown(R"(<([0-9A-Fa-f]+)>)");
    auto it = shown.globalMatch(QString::fromLatin1(content));
    while (it.hasNext()) {
      QString hex = it.next().captured(1);
      // A glyph code is two bytes, four hex digits: "<00240025>" is looked up as 0x24 and then
      // 0x25. Digits left over at the end are skipped, and a code without a mapping adds nothing
      // to the text.
      for (int i = 0; i + 4 <= hex.size(); i += 4) {
        auto c = cmap.find(hex.mid(i, 4).toUInt(nullptr, 16));
        // The writer maps the blank's glyph to a tab: read it as the blank it was.
        if (c != cmap.end()) text += c->second == U"\t" ? std::u32string(U" ") : c->second;
      }
    }
    return QString::fromUcs4(text.data(), static_cast<int>(text.size())).toStdString();
  }

 private:
  // Gives the decoded stream of object n, or an empty array when the object or its stream is not
  // there. The callers need no check of their own, since searching empty data finds nothing.
  QByteArray Stream(int n) const {
    auto it = objects_.find(n);
    if (it == objects_.end()) return {};
    const QByteArray& body = it->second;
    int s = body.indexOf("stream");
    // The search for the end runs from the back, because compressed data may hold any bytes, even
    // ones that spell the keyword.
    int e = body.lastIndexOf("endstream");
    if (s < 0 || e < 0) return {};
    // Steps over the 6 letters of "stream" and the line end after it, CR LF or LF alone. A line
    // end left in front would spoil the zlib header that qUncompress reads first.
    s += 6;
    if (body[s] == '\r') ++s;
    if (body[s] == '\n') ++s;
    QByteArray raw = body.mid(s, e - s);
    // Only the part before the data is searched for the filter name, so the stream's own bytes
    // cannot decide whether it gets unpacked.
    if (!body.left(s).contains("FlateDecode")) return raw;
    // qUncompress wants the expected size first (big-endian); a generous guess will do.
    QByteArray sized(4, '\0');
    sized[0] = 0x01;  // 16 MiB
    return qUncompress(sized + raw);
  }
  // Merges the ToUnicode maps of all fonts into one table from glyph code to text. A map comes in
  // two kinds of section, single codes (bfchar) and runs of codes (bfrange), and bfrange in turn
  // has two forms for its targets. For a code mapped twice the last entry read wins.
  std::map<unsigned, std::u32string> CharMap() const {
    std::map<unsigned, std::u32string> out;
    static const QRegularExpression uni(R"(/ToUnicode\s+(\d+)\s+0\s+R)");
    static const QRegularExpression hex(R"(<([0-9A-Fa-f]+)>)");
    // The third group is either a bracketed list of targets or a single target; the loop below
    // tells them apart by the "[".
    static const QRegularExpression range(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*(\[[^\]]*\]|<[0-9A-Fa-f]+>))");
    // Reads four hex digits per character, so "00410042" becomes "AB". Fewer than four digits give
    // an empty string.
    auto unicode = [](const QString& h) {
      std::u32string s;
      for (int i = 0; i + 4 <= h.size(); i += 4) s += static_cast<char32_t>(h.mid(i, 4).toUInt(nullptr, 16));
      return s;
    };
    // Cuts out the text between each "begin<name>" and the "end<name>" after it, since a map may
    // hold several sections of one kind. The 5 is the length of "begin": for "bfchar" the part
    // starts 5 + 6 = 11 characters after the match. An unclosed section ends the search.
    auto section = [](const QString& map, const QString& name) {
      QStringList parts;
      for (int at = 0; (at = map.indexOf("begin" + name, at)) >= 0;) {
        int end = map.indexOf("end" + name, at);
        if (end < 0) break;
        parts << map.mid(at + 5 + name.size(), end - at - 5 - name.size());
        // Goes on from the end mark, which moves past the section just taken; otherwise the same
        // "begin" would be found again without end.
        at = end;
      }
      return parts;
    };
    for (const auto& [n, body] : objects_) {
      auto m = uni.match(QString::fromLatin1(body));
      if (!m.hasMatch()) continue;
      QString map = QString::fromLatin1(Stream(m.captured(1).toInt()));
      for (const QString& part : section(map, "bfchar")) {
        QStringList codes;
        for (auto it = hex.globalMatch(part); it.hasNext();) codes << it.next().captured(1);
        // The codes come in pairs, glyph and then text: "<0003> <0020>" stores a blank under 3.
        // The bound i + 1 leaves out a last code that has no partner.
        for (int i = 0; i + 1 < codes.size(); i += 2) out[codes[i].toUInt(nullptr, 16)] = unicode(codes[i + 1]);
      }
      for (const QString& part : section(map, "bfrange")) {
        for (auto it = range.globalMatch(part); it.hasNext();) {
          auto r = it.next();
          unsigned a = r.captured(1).toUInt(nullptr, 16), b = r.captured(2).toUInt(nullptr, 16);
          QString dst = r.captured(3);
          if (dst.startsWith('[')) {
            unsigned g = a;
            // The list form names one target per code: "<0005> <0007> [<0041> <0042> <0043>]" maps
            // 5, 6, 7 to A, B, C. The loop stops at the shorter of the list and the range.
            for (auto h = hex.globalMatch(dst); h.hasNext() && g <= b; ++g) out[g] = unicode(h.next().captured(1));
          } else {
            // The single form counts up from its first character, after the angle brackets are cut
            // off: "<0005> <0007> <0041>" also maps 5, 6, 7 to A, B, C. An empty target maps
            // nothing, which keeps first[0] valid.
            std::u32string first = unicode(dst.mid(1, dst.size() - 2));
            for (unsigned g = a; g <= b && !first.empty(); ++g) out[g] = std::u32string(1, first[0] + (g - a));
          }
        }
      }
    }
    return out;
  }
  QByteArray data_;
  // Object number to the bytes between "obj" and "endobj". Streams stay packed here until Stream()
  // is asked for one.
  std::map<int, QByteArray> objects_;
};

// ---- Fixture -------------------------------------------------------------------------------
class SplTest : public ::testing::Test {
 protected:
  void SetUp() override { hab = WinInitialize(0); }
  // The queues as the spooler lists them, in a buffer the size it asks for.
  std::vector<PRQINFO3> QueuesIn(std::vector<unsigned char>& buf) {
    // The first call has no buffer and only learns the size; the second fills a buffer of exactly
    // that size.
    ULONG returned = 0, total = 0, needed = 0;
    EXPECT_EQ(SplEnumQueue(nullptr, 3, nullptr, 0, &returned, &total, &needed, nullptr), ERROR_MORE_DATA);
    EXPECT_GT(needed, 0u);
    buf.assign(needed, 0);
    EXPECT_EQ(SplEnumQueue(nullptr, 3, buf.data(), needed, &returned, &total, &needed, nullptr), NO_ERROR);
    EXPECT_EQ(returned, total);
    auto* q = reinterpret_cast<PRQINFO3*>(buf.data());
    // This copies the records but not what they point to: names and driver data still lie in buf.
    // The caller must keep buf alive and unchanged for as long as it uses the records.
    return std::vector<PRQINFO3>(q, q + returned);
  }
  // The result points into qs, so it is good only while that vector lives. It is nullptr when no
  // queue has the name, which the tests check before going on.
  const PRQINFO3* Pdf(const std::vector<PRQINFO3>& qs) {
    for (const PRQINFO3& q : qs)
      if (std::string(q.pszName) == "PDF") return &q;
    return nullptr;
  }
  HDC Open(LONG type, const PRQINFO3& q, const DRIVDATA* data) {
    std::string driver = q.pszDriverName;
    // The queue gives "module.device" but DevOpenDC takes the module alone: "QPDF.PDF" becomes
    // "QPDF". A name without a dot stays whole. The string must outlive the call, because the
    // record holds only a pointer to it.
    driver = driver.substr(0, driver.find('.'));
    DEVOPENSTRUC d;
    d.pszLogAddress = q.pszName;
    d.pszDriverName = driver.c_str();
    d.pdriv = data;
    d.pszDataType = "PM_Q_STD";
    d.pszComment = "Report";
    d.pszQueueProcParams = "COP=1";
    // All 9 fields count as given, the last two being nullptr.
    return DevOpenDC(hab, type, "*", 9, &d, 0);
  }
  HCINFO CurrentForm(HDC dc) {
    LONG n = DevQueryHardcopyCaps(dc, 0, 0, nullptr);
    EXPECT_GT(n, 0);
    // The lower bound of 1 covers a failed query: DQHC_ERROR is -1, which as a size would be an
    // enormous number and make the vector throw before the test could report anything.
    std::vector<HCINFO> forms(static_cast<std::size_t>(std::max<LONG>(n, 1)));
    EXPECT_EQ(DevQueryHardcopyCaps(dc, 0, n, forms.data()), n);
    for (const HCINFO& f : forms)
      if (f.flAttributes & HCAPS_CURRENT) return f;
    ADD_FAILURE() << "no current form";
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with a form
    // of all zeros.
    return HCINFO{};
  }
  // Googletest makes a new fixture object for each test, so each test has a home of its own. The
  // tests that count printed files depend on that.
  testing_support::TempHome home;
  HAB hab = 0;
};

TEST_F(SplTest, QueuesListThePdfQueueAndTheDefaultQueueIsInTheUserProfile) {
  std::vector<unsigned char> buf;
  auto qs = QueuesIn(buf);
  const PRQINFO3* pdf = Pdf(qs);
  ASSERT_NE(pdf, nullptr);
  EXPECT_STRNE(pdf->pszComment, "");
  EXPECT_STREQ(pdf->pszPrinters, "PDF");
  EXPECT_NE(std::string(pdf->pszDriverName).find('.'), std::string::npos);  // "module.device"
  ASSERT_NE(pdf->pDriverData, nullptr);
  EXPECT_EQ(pdf->pDriverData->cb, kDrivDataSize);
  EXPECT_EQ(pdf->pDriverData->lVersion, kDrivDataVersion);
  EXPECT_STREQ(pdf->pDriverData->szDeviceName, "PDF");

  char q[256] = {};
  // The entry is expected before this test calls SplEnsureDefaultQueue itself. Its value ends in
  // ";", which is cut off before the name is compared with the list.
  PrfQueryProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", nullptr, q, sizeof q);
  std::string queue = q;
  ASSERT_NE(queue.find(';'), std::string::npos) << queue;
  queue = queue.substr(0, queue.find(';'));
  bool listed = false;
  for (const PRQINFO3& x : qs) listed |= queue == x.pszName;
  EXPECT_TRUE(listed) << queue;
  // A default the user chose is kept.
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "Office;"));
  EXPECT_TRUE(SplEnsureDefaultQueue());
  PrfQueryProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", nullptr, q, sizeof q);
  EXPECT_STREQ(q, "Office;");

  // Unknown queues and foreign driver data open nothing.
  DEVOPENSTRUC d;
  d.pszLogAddress = "NoSuchQueue";
  // With a count of 1 only the queue's name is given, so the unknown name is what makes the open
  // fail.
  EXPECT_EQ(DevOpenDC(hab, OD_INFO, "*", 1, &d, 0), 0u);
  DRIVDATA bad{};
  // A full record has cb 340 (4 + 4 + 32 + 300); 12 is too short, and the zeroed version is not
  // kDrivDataVersion either.
  bad.cb = 12;
  EXPECT_EQ(Open(OD_INFO, *pdf, &bad), 0u);
}

TEST_F(SplTest, FormsAndTheJobPropertiesDialogEditTheDriverDataInPlace) {
  std::vector<unsigned char> buf;
  auto qs = QueuesIn(buf);
  const PRQINFO3* pdf = Pdf(qs);
  ASSERT_NE(pdf, nullptr);
  LONG size = DevPostDeviceModes(hab, nullptr, "QPDF", "PDF", "PDF", DPDM_POSTJOBPROP);
  ASSERT_EQ(size, kDrivDataSize);
  // The test works on its own copy, since the dialog writes into the record it is given and the
  // one in buf belongs to the queue list.
  std::vector<unsigned char> data(pdf->pDriverData->cb);
  std::memcpy(data.data(), pdf->pDriverData, data.size());
  auto* dd = reinterpret_cast<DRIVDATA*>(data.data());

  HDC info = Open(OD_INFO, *pdf, dd);
  ASSERT_NE(info, 0u);
  HCINFO a4 = CurrentForm(info);
  EXPECT_STREQ(a4.szFormname, "A4");
  EXPECT_EQ(a4.cx, 210);
  EXPECT_EQ(a4.cy, 297);
  EXPECT_GT(a4.yPels, a4.xPels);
  EXPECT_GT(a4.xPels, 0);
  EXPECT_EQ(DevEscape(info, DEVESC_STARTDOC, 0, nullptr, nullptr, nullptr), DEVESC_NOTIMPLEMENTED);  // information only
  DevCloseDC(info);

  // Cancel leaves the data as it was; OK takes the user's choice.
  DevTestQueueJobProperties([](SPLJOBPROPS& p) {
    // The form is changed and the dialog then cancelled. The next answer expects "A4" again, which
    // shows that nothing of this edit reached the data.
    p.form = "Letter";
    return false;
  });
  EXPECT_EQ(DevPostDeviceModes(hab, dd, "QPDF", "PDF", "PDF", DPDM_POSTJOBPROP), DPDM_NONE);
  DevTestQueueJobProperties([](SPLJOBPROPS& p) {
    EXPECT_EQ(p.form, "A4");
    p.form = "Letter";
    p.landscape = true;
    return true;
  });
  EXPECT_EQ(DevPostDeviceModes(hab, dd, "QPDF", "PDF", "PDF", DPDM_POSTJOBPROP), DEV_OK);
  EXPECT_EQ(dd->cb, kDrivDataSize);
  EXPECT_STREQ(dd->szDeviceName, "PDF");  // what the stored-properties match reads stays
  info = Open(OD_INFO, *pdf, dd);
  HCINFO letter = CurrentForm(info);
  EXPECT_STREQ(letter.szFormname, "Letter");
  EXPECT_GT(letter.xPels, letter.yPels);  // landscape
  DevCloseDC(info);
  // Headless without an answer the dialog does not hang: it is a cancel.
  EXPECT_EQ(DevPostDeviceModes(hab, dd, "QPDF", "PDF", "PDF", DPDM_POSTJOBPROP), DPDM_NONE);
}

TEST_F(SplTest, ATwoPageJobOnThePdfQueueMakesTwoPagesWithTheirText) {
  std::vector<unsigned char> buf;
  auto qs = QueuesIn(buf);
  const PRQINFO3* pdf = Pdf(qs);
  ASSERT_NE(pdf, nullptr);
  std::vector<unsigned char> data(pdf->pDriverData->cb);
  std::memcpy(data.data(), pdf->pDriverData, data.size());
  auto* dd = reinterpret_cast<DRIVDATA*>(data.data());
  std::string out = home.file("job.pdf").string();
  ASSERT_TRUE(SplSetOutputFile(dd, out.c_str()));

  HDC dc = Open(OD_QUEUED, *pdf, dd);
  ASSERT_NE(dc, 0u);
  SIZEL page{0, 0};
  HPS ps = GpiCreatePS(hab, dc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  ASSERT_NE(ps, 0u);
  const char* doc = "QD Report";
  // The length leaves out the ending zero here, whereas JobFileTest::Print counts it; both ways of
  // passing a title have to work.
  ASSERT_EQ(DevEscape(dc, DEVESC_STARTDOC, static_cast<LONG>(std::strlen(doc)), doc, nullptr, nullptr), DEV_OK);
  ASSERT_TRUE(GpiSetFontName(ps, "12.Helv"));
  FONTMETRICS fm;
  ASSERT_TRUE(GpiQueryFontMetrics(ps, sizeof fm, &fm));
  HCINFO form = CurrentForm(dc);
  // Page height and font height are both in device pels, so the quotient is a number of rows. It
  // would come out far off if the two were measured at different resolutions.
  ASSERT_GT(form.yPels / fm.lMaxBaselineExt, 20);  // a page holds a sensible number of rows
  const char* texts[] = {"First page of the report", "Second page, last line"};
  for (int pageNo = 0; pageNo < 2; ++pageNo) {
    // STARTDOC opens the first page, so a new frame is asked for only between pages: two pages
    // take one NEWFRAME.
    if (pageNo) {
      ASSERT_EQ(DevEscape(dc, DEVESC_NEWFRAME, 0, nullptr, nullptr, nullptr), DEV_OK);
    }
    // The y axis runs upwards from the bottom of the printable area. With a height of 1000 and a
    // row of 20, the first row is at 980.
    POINTL at{100, form.yPels - fm.lMaxBaselineExt};  // the first row, measured from the top
    ASSERT_TRUE(GpiCharStringAt(ps, &at, static_cast<LONG>(std::strlen(texts[pageNo])), texts[pageNo]));
  }
  // Goes in as the size of the buffer and comes back as the number of bytes written. The job id is
  // read low byte first: 5, 1 would be 5 + 256 = 261.
  LONG outCount = 2;
  unsigned char job[2] = {0, 0};
  ASSERT_EQ(DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, &outCount, job), DEV_OK);
  EXPECT_EQ(outCount, 2);
  EXPECT_NE(job[0] | (job[1] << 8), 0);
  GpiAssociate(ps, 0);
  GpiDestroyPS(ps);
  DevCloseDC(dc);

  ASSERT_TRUE(std::filesystem::exists(out));
  PdfFile file(testing_support::ReadFileBytes(out));
  auto pages = file.Pages();
  ASSERT_EQ(pages.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(file.PageText(pages[static_cast<std::size_t>(i)]), texts[i]) << "page " << i + 1;
  }
}

TEST_F(SplTest, AJobRunsOnAWorkerThread) {
  // The report library prints from its own thread while the windows go on.
  std::vector<unsigned char> buf;
  auto qs = QueuesIn(buf);
  const PRQINFO3* pdf = Pdf(qs);
  ASSERT_NE(pdf, nullptr);
  std::vector<unsigned char> data(pdf->pDriverData->cb);
  std::memcpy(data.data(), pdf->pDriverData, data.size());
  auto* dd = reinterpret_cast<DRIVDATA*>(data.data());
  std::string out = home.file("worker.pdf").string();
  ASSERT_TRUE(SplSetOutputFile(dd, out.c_str()));
  HDC dc = Open(OD_QUEUED, *pdf, dd);
  ASSERT_NE(dc, 0u);
  bool ok = false;
  // The context is opened and closed on the test's thread, while the presentation space is made,
  // used and destroyed on the worker. An early return leaves ok false, and that is how a failure
  // in here reaches the test.
  std::thread worker([&] {
    HPS ps = GpiCreatePS(hab, dc, nullptr, PU_PELS | GPIA_ASSOC);
    if (!ps || DevEscape(dc, DEVESC_STARTDOC, 6, "Worker", nullptr, nullptr) != DEV_OK) return;
    GpiSetFontName(ps, "10.Courier");
    POINTL at{50, 500};
    GpiCharStringAt(ps, &at, 11, "From worker");
    ok = DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr) == DEV_OK;
    GpiDestroyPS(ps);
  });
  // The join comes before the context is closed and before ok is read, so the two threads never
  // use either at the same time.
  worker.join();
  DevCloseDC(dc);
  ASSERT_TRUE(ok);
  PdfFile file(testing_support::ReadFileBytes(out));
  auto pages = file.Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(file.PageText(pages[0]), "From worker");
}

TEST_F(SplTest, AnAbortedJobLeavesNoFileAndTheDefaultFileIsInTheDocumentsFolder) {
  std::vector<unsigned char> buf;
  auto qs = QueuesIn(buf);
  const PRQINFO3* pdf = Pdf(qs);
  ASSERT_NE(pdf, nullptr);
  // The queue's own driver data is used as listed, with no SplSetOutputFile, so the job takes a
  // default file name.
  HDC dc = Open(OD_QUEUED, *pdf, pdf->pDriverData);
  ASSERT_NE(dc, 0u);
  HPS ps = GpiCreatePS(hab, dc, nullptr, PU_PELS | GPIA_ASSOC);
  ASSERT_NE(ps, 0u);
  // Measuring before the document starts prints nothing (the probe job of the preview).
  ASSERT_TRUE(GpiSetFontName(ps, "10.Courier"));
  FONTMETRICS fm;
  ASSERT_TRUE(GpiQueryFontMetrics(ps, sizeof fm, &fm));
  EXPECT_GT(fm.lAveCharWidth, 0);
  ASSERT_EQ(DevEscape(dc, DEVESC_STARTDOC, 5, "Probe", nullptr, nullptr), DEV_OK);
  POINTL at{10, 10};
  GpiCharStringAt(ps, &at, 5, "probe");
  ASSERT_EQ(DevEscape(dc, DEVESC_ABORTDOC, 0, nullptr, nullptr, nullptr), DEV_OK);
  GpiDestroyPS(ps);
  DevCloseDC(dc);
  EXPECT_TRUE(testing_support::PrintedPdfs(home).empty()) << "not even the name it had taken";
  // dc still holds the old handle value; after the close it must be refused as an error.
  EXPECT_EQ(DevEscape(dc, DEVESC_NEWFRAME, 0, nullptr, nullptr, nullptr), DEVESC_ERROR);  // closed

  // Without a file named, the job goes to a file of its own in the documents folder.
  dc = Open(OD_QUEUED, *pdf, pdf->pDriverData);
  ps = GpiCreatePS(hab, dc, nullptr, PU_PELS | GPIA_ASSOC);
  ASSERT_EQ(DevEscape(dc, DEVESC_STARTDOC, 0, nullptr, nullptr, nullptr), DEV_OK);
  GpiCharStringAt(ps, &at, 4, "Page");
  ASSERT_EQ(DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr), DEV_OK);
  GpiDestroyPS(ps);
  DevCloseDC(dc);
  const auto printed = testing_support::PrintedPdfs(home);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].parent_path(), home.root() / "home" / "Documents");
  EXPECT_TRUE(std::filesystem::is_empty(home.install())) << "nothing in the installation directory";
}

// An end the spooler refuses (a test's stand-in for a full disk at the end of the job)
// fails, leaves no file and gives no job number; the refusals counted, the next end goes
// through again.
TEST_F(SplTest, ARefusedEndFailsAndLeavesNoFile) {
  std::vector<unsigned char> buf;
  auto qs = QueuesIn(buf);
  const PRQINFO3* pdf = Pdf(qs);
  ASSERT_NE(pdf, nullptr);
  // Runs a whole one-page job and returns the result of ENDDOC with the job number. The checks
  // inside are EXPECTs because an ASSERT returns without a value, which a function returning a
  // pair does not allow.
  const auto job = [&](const char* text) {
    HDC dc = Open(OD_QUEUED, *pdf, pdf->pDriverData);
    HPS ps = GpiCreatePS(hab, dc, nullptr, PU_PELS | GPIA_ASSOC);
    EXPECT_EQ(DevEscape(dc, DEVESC_STARTDOC, 4, "Ends", nullptr, nullptr), DEV_OK);
    POINTL at{10, 10};
    GpiCharStringAt(ps, &at, static_cast<LONG>(std::strlen(text)), text);
    LONG outCount = 2;
    unsigned char number[2] = {0, 0};
    const LONG ended = DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, &outCount, number);
    GpiDestroyPS(ps);
    DevCloseDC(dc);
    return std::make_pair(ended, number[0] | (number[1] << 8));
  };
  // The next two ends are refused, one for each pass of the loop, so the third job is the first to
  // go through.
  SplTestRefuseJobEnds(2);
  for (const char* text : {"first", "second"}) {
    const auto [ended, number] = job(text);
    EXPECT_EQ(ended, DEVESC_ERROR) << text;
    EXPECT_EQ(number, 0) << text;
    EXPECT_TRUE(testing_support::PrintedPdfs(home).empty()) << text << ": nothing of the refused job";
  }
  const auto [ended, number] = job("third");
  EXPECT_EQ(ended, DEV_OK);
  EXPECT_NE(number, 0);
  EXPECT_EQ(testing_support::PrintedPdfs(home).size(), 1u);
  // The count is not part of the fixture, so it is put back to zero for the tests that follow.
  SplTestRefuseJobEnds(0);
}

// Jobs on the PDF queue with no file of their own, at a fixed time (in UTC).
class JobFileTest : public SplTest {
 protected:
  void SetUp() override {
    SplTest::SetUp();
    const char* tz = std::getenv("TZ");
    // "\x01" stands for "TZ was not set", which has to be told apart from a TZ that is set but
    // empty. TearDown unsets the variable in the first case and restores the value in the second.
    oldTz_ = tz ? tz : "\x01";
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed TZ; the file names hold local time, so the expected
    // names depend on it.
    tzset();
    SplTestFixJobTime(kTime);
  }
  // Time zone and fixed time belong to the whole process and would otherwise carry over into later
  // tests.
  void TearDown() override {
    SplTestFixJobTime(0);
    if (oldTz_ == "\x01") unsetenv("TZ");
    else setenv("TZ", oldTz_.c_str(), 1);
    tzset();
  }
  // A one-page job titled title (nullptr: none) printing text; the file it wrote.
  std::filesystem::path Print(const char* title, const std::string& text) {
    // The new file is found by comparing the folder before and after the job, so the test need not
    // know its name. An empty path means that no new file appeared.
    const auto before = testing_support::PrintedPdfs(home);
    std::vector<unsigned char> buf;
    auto qs = QueuesIn(buf);
    const PRQINFO3* pdf = Pdf(qs);
    if (!pdf) return {};
    HDC dc = Open(OD_QUEUED, *pdf, pdf->pDriverData);
    HPS ps = GpiCreatePS(hab, dc, nullptr, PU_PELS | GPIA_ASSOC);
    // The count includes the ending zero, so an empty title passes 1 and a missing one 0. Both
    // must lead to the default title.
    const LONG n = title ? static_cast<LONG>(std::strlen(title) + 1) : 0;
    EXPECT_EQ(DevEscape(dc, DEVESC_STARTDOC, n, title, nullptr, nullptr), DEV_OK) << (title ? title : "");
    POINTL at{10, 10};
    GpiCharStringAt(ps, &at, static_cast<LONG>(text.size()), text.c_str());
    EXPECT_EQ(DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr), DEV_OK);
    GpiDestroyPS(ps);
    DevCloseDC(dc);
    for (const auto& p : testing_support::PrintedPdfs(home))
      if (std::find(before.begin(), before.end(), p) == before.end()) return p;
    return {};
  }
  std::filesystem::path Documents() const { return home.root() / "home" / "Documents"; }
  static constexpr std::time_t kTime = 1804136767;  // 2027-03-04 05:06:07 UTC
  std::string oldTz_;
};

TEST_F(JobFileTest, AJobIsNamedByItsTitleAndTimeAndMadeSafeAsAFileName) {
  // Slashes, backslashes and control characters each turn into one "_", and leading dots are
  // dropped. The order of the cases matters: the three that end up as "Print job" share one folder
  // and one time, so the second and third get (2) and (3).
  const struct {
    const char* title;
    std::string name;
  } cases[] = {
      {"QD Calculator Tape", "QD Calculator Tape 2027-03-04 050607.pdf"},
      {"a/b\\c", "a_b_c 2027-03-04 050607.pdf"},
      {"../../etc/passwd", "_.._etc_passwd 2027-03-04 050607.pdf"},
      {"Tab\tand\nnewline\x7f", "Tab_and_newline_ 2027-03-04 050607.pdf"},
      {".hidden", "hidden 2027-03-04 050607.pdf"},
      {"  ", "Print job 2027-03-04 050607.pdf"},
      {"", "Print job 2027-03-04 050607 (2).pdf"},  // the ones before took the name
      {nullptr, "Print job 2027-03-04 050607 (3).pdf"},
      {"Ch\xc3\xa8que \xe2\x82\xac", "Ch\xc3\xa8que \xe2\x82\xac 2027-03-04 050607.pdf"},
  };
  for (const auto& c : cases) {
    const std::filesystem::path file = Print(c.title, "Body");
    EXPECT_EQ(file.parent_path(), Documents()) << c.name;
    EXPECT_EQ(file.filename().string(), c.name);
  }
  // A long title is cut to 80 characters, never inside one.
  std::string longTitle;
  // Each of these characters takes two bytes in UTF-8. The 80 that are kept are 160 bytes, so a
  // cut counted in bytes would fail here.
  for (int i = 0; i < 100; ++i) longTitle += "\xc3\xa9";
  std::string cut;
  for (int i = 0; i < 80; ++i) cut += "\xc3\xa9";
  EXPECT_EQ(Print(longTitle.c_str(), "Body").filename().string(), cut + " 2027-03-04 050607.pdf");
  // One file for each of the nine cases and one for the long title, ten in all.
  EXPECT_EQ(testing_support::PrintedPdfs(home).size(), std::size(cases) + 1) << "every job a file of its own";
}

TEST_F(JobFileTest, ALaterJobOfTheSameNameNeverWritesOverAnEarlierFile) {
  const std::filesystem::path first = Print("Cheques", "First");
  ASSERT_EQ(first, Documents() / "Cheques 2027-03-04 050607.pdf");
  // The bytes are kept so that the first file can be compared after two more jobs; its name alone
  // would not show that it had been rewritten.
  const std::string before = testing_support::ReadFileBytes(first);
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(Print("Cheques", "Second"), Documents() / "Cheques 2027-03-04 050607 (2).pdf");
  EXPECT_EQ(Print("Cheques", "Third"), Documents() / "Cheques 2027-03-04 050607 (3).pdf");
  EXPECT_EQ(testing_support::ReadFileBytes(first), before);
  const auto all = testing_support::PrintedPdfs(home);
  ASSERT_EQ(all.size(), 3u);
  const char* texts[] = {"First", "Second", "Third"};
  // File i is matched with text i, so PrintedPdfs has to list the files in the order of the jobs.
  // Plain byte order of the names would not do, as " (2)" sorts before ".pdf".
  for (std::size_t i = 0; i < all.size(); ++i) {
    PdfFile file(testing_support::ReadFileBytes(all[i]));
    ASSERT_EQ(file.Pages().size(), 1u) << all[i];
    EXPECT_EQ(file.PageText(file.Pages()[0]), texts[i]) << all[i];
  }
  // One second later the name is free again.
  SplTestFixJobTime(kTime + 1);
  EXPECT_EQ(Print("Cheques", "Later"), Documents() / "Cheques 2027-03-04 050608.pdf");
}

TEST_F(JobFileTest, WithoutADocumentsFolderTheJobGoesToTheInstallationDirectory) {
  // The documents folder the user's folders name cannot be made: a file stands in its way.
  testing_support::WriteFileBytes(home.root() / "home" / "blocked", "a file");
  testing_support::WriteFileBytes(home.root() / "config" / "user-dirs.dirs",
                                  "XDG_DOCUMENTS_DIR=\"$HOME/blocked/Documents\"\n");
  const std::filesystem::path file = Print("Report", "Here");
  EXPECT_EQ(file, home.install() / "Report 2027-03-04 050607.pdf");
  // The usual Documents folder must not be made as a substitute either; the job goes straight to
  // the installation directory.
  EXPECT_FALSE(std::filesystem::exists(Documents()));
}

}  // namespace
