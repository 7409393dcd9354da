// The systems catalogue client against a hand-written loopback service:
// the requests' fields, the list, the local store, system play, ownership.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

#include "core/file_io.h"
#include "core/ini_file.h"
#include "engine/online/online_fake_service.h"
#include "support/fault.h"
#include "support/scripted_ui.h"
#include "support/workspace_fixture.h"
#include "update/update.h"
#include "wheels/wheel.h"
#include "wire/wire.h"
#include "workspace/workspace.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_draws.h"
#include "workspace/workspace_online.h"
#include "workspace/workspace_stakes.h"

namespace vexa::test {
namespace {

// Mixed letter case, so that rows carrying this mail in another case still count as the
// installation's own.
const std::string OwnMail = "Me@Example.org";

std::string SystemRow(int id, int nums, int olap, int csize, const std::string& title, const std::string& mail,
                      const std::string& created) {
  return "<row><id>" + std::to_string(id) + "</id><nums>" + std::to_string(nums) + "</nums><olap>" +
         std::to_string(olap) + "</olap><csize>" + std::to_string(csize) + "</csize><title>" +
         wire::Base64Encode(title) + "</title><descr>" + wire::Base64Encode("описание " + title) +
         "</descr><author>Автор</author><cl_mail>" + mail + "</cl_mail><url>http://x/" + std::to_string(id) +
         "</url><created>" + created + "</created><last_download></last_download><downloads>7</downloads></row>";
}

// The same row with a <guarantee> field after the others, as newer services send it.
std::string WithGuarantee(std::string row, const std::string& guarantee) {
  // The value row.size() - 6 is the position just before the closing "</row>" (six characters), so
  // the new field becomes the row's last child.
  return row.insert(row.size() - 6, "<guarantee>" + guarantee + "</guarantee>");
}

std::string HtmlResult(const std::string& rows) { return "<html><result>" + rows + "</result></html>"; }

// The reply to a data request: the combination text, Base64-encoded in a clist field of a single
// row.
std::string CombsReply(const std::string& text) {
  return HtmlResult("<row><clist>" + wire::Base64Encode(text) + "</clist></row>");
}

// Ten lines of a 10-number system.
const std::string TenStakeLines =
    "1 2 3 4 5 6\r\n1 2 3 7 8 9\r\n4 5 6 7 8 9\r\n1 4 7 10 2 5\r\n3 6 9 10 1 8\r\n"
    "2 4 6 8 10 1\r\n1 3 5 7 9 2\r\n5 6 7 8 9 10\r\n1 2 9 10 4 6\r\n3 4 5 8 9 10\r\n";

class SystemsClient : public ::testing::Test {
 protected:
  TTempDir dir;
  TScriptedUi ui;
  TFakeService service;
  std::unique_ptr<TWorkspace> ws;

  // Writes settings pointing at the fake service, opens the workspace and makes demo draws.
  // Messages are then cleared, so each test sees only its own.
  void Open(const std::string& name = "Иван \"Тестов\"") {
    WriteOnlineIni(dir, service.Url(), name, OwnMail);
    ws = test::OpenWorkspace(dir, ui);
    ws->Draws().Demo(30, 7, false);
    ui.Messages.clear();
  }
  // Serves the given rows as the list reply and refreshes, requiring no failures.
  void List(const std::string& rows) {
    service.Reply(SystemsListPath, HtmlResult(rows));
    ASSERT_TRUE(ws->Online().SystemsRefresh().empty());
  }
  std::filesystem::path Stored(const std::string& name) const { return dir / "Systems" / name; }
};

TEST_F(SystemsClient, ListPostsTheFieldsInOrderEscapedAndReadsTheRows) {
  Open();
  // The first row's mail differs from OwnMail only in case; the second row has an empty created
  // field.
  List(SystemRow(123, 10, 3, 10, "Десятка", "me@EXAMPLE.org", "2024-02-03 04:05:06") +
       SystemRow(7, 12, 4, 30, "Чужая", "other@x.org", ""));
  const auto posts = service.PostsTo(SystemsListPath);
  ASSERT_EQ(posts.size(), 1u);
  TOnlineSettings online;
  ReadOnlineSettings(dir / "Korvane_6x45.ini", online);
  // The installation secret is 64 characters. The hwdid field is derived from it together with the
  // service URL.
  ASSERT_EQ(online.InstallSecret.size(), 64u);
  // Fields in a fixed order: combination length 6 and range 45, program id and version, hwdid, the
  // name with its quotes backslash-escaped, the mail and lcid 1049.
  EXPECT_EQ(posts[0].Body, FormOf({"comblen=6", "maxnums=45", std::string("appid=") + ProgramAppId,
                                   std::string("appver=") + ProgramVersion(),
                                   "hwdid=" + HardwareId(online.InstallSecret, service.Url()),
                                   "cl_name=Иван \\\"Тестов\\\"", "cl_mail=" + OwnMail, "cl_lcid=1049"}));
  ASSERT_EQ(ws->Online().Systems().size(), 2u);
  const TSystemInfo& own = ws->Online().Systems()[0];
  EXPECT_EQ(own.Id, 123);
  EXPECT_EQ(own.Title, "Десятка");
  EXPECT_EQ(own.Descr, "описание Десятка");
  EXPECT_TRUE(own.Own);  // the e-mail compared without regard to case
  EXPECT_FALSE(own.Downloaded);
  // The created text comes back unchanged; an empty created field gives an empty text.
  EXPECT_EQ(ServiceTimeText(own.Created), "2024-02-03 04:05:06");
  EXPECT_EQ(own.Downloads, 7);
  // In the view row, column 2 shows the numbers count, column 5 the created time and column 6 the
  // download state, which is empty while not downloaded.
  const auto row = SystemViewRow(own);
  EXPECT_EQ(row[2], "10");
  EXPECT_EQ(row[5], "2024-02-03 04:05:06");
  EXPECT_EQ(row[6], "");
  EXPECT_FALSE(ws->Online().Systems()[1].Own);
  EXPECT_EQ(SystemIconOf(ws->Online().Systems()[1]), SystemIconOther);
  EXPECT_EQ(ServiceTimeText(ws->Online().Systems()[1].Created), "");
}

// The service's verified guarantee: shown as "block если m"; a row without
// it (older services) or with a value no reading allows is unknown.
TEST_F(SystemsClient, TheVerifiedGuaranteeIsReadWhereTheServiceSendsIt) {
  Open();
  struct TCase {
    std::string Field;  // "-" : no field
    int32_t Guarantee;
    std::string Text;
  };
  // With a block of 3, the values 4 and 3 read as "3 если ..." and -1 as not holding. A missing
  // field, 2, 7, a non-number and 0 all read as 0 with an empty text.
  const TCase cases[] = {{"4", 4, "3 если 4"}, {"3", 3, "3 если 3"}, {"-1", -1, "не выполняется"},
                         {"-", 0, ""},        {"2", 0, ""},         {"7", 0, ""},
                         {"x", 0, ""},        {"0", 0, ""}};
  std::string rows;
  int id = 1;
  for (const TCase& c : cases) {
    const std::string row = SystemRow(id++, 10, 3, 10, "С" + c.Field, OwnMail, "");
    rows += c.Field == "-" ? row : WithGuarantee(row, c.Field);
  }
  List(rows);
  ASSERT_EQ(ws->Online().Systems().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TSystemInfo& info = ws->Online().Systems()[i];
    EXPECT_EQ(info.Guarantee, cases[i].Guarantee) << cases[i].Field;
    EXPECT_EQ(SystemGuaranteeText(info), cases[i].Text) << cases[i].Field;
    TSystemData data;
    // Copies the listed info into the TSystemData base part, so the form built from it must show
    // the same guarantee text.
    static_cast<TSystemInfo&>(data) = info;
    EXPECT_EQ(SystemFormOf(data).Guarantee, cases[i].Text) << cases[i].Field;
  }
}

// The file is made world-readable first; after a refresh it is 0600 again. The hwdid changes with
// the service URL, and the configuration view shows the secret as "***".
TEST_F(SystemsClient, TheInstallSecretMakesTheSettingsFilePrivate) {
  Open();
  ::chmod((dir / "Korvane_6x45.ini").c_str(), 0644);
  List("");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "Korvane_6x45.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Another service gets another identifier from the same secret.
  TOnlineSettings online;
  ReadOnlineSettings(dir / "Korvane_6x45.ini", online);
  EXPECT_NE(HardwareId(online.InstallSecret, "http://a"), HardwareId(online.InstallSecret, "http://b"));
  const auto rows = ws->ConfigRows();
  bool masked = false;
  for (const auto& r : rows)
    if (r[1] == "InstallSecret") masked = r[2] == "***";
  EXPECT_TRUE(masked);
}

// A reply with no result element gives a single placeholder row: its message in column 0 and an
// empty column 2.
TEST_F(SystemsClient, NoResultGivesThePlaceholderAndAnErrorRowFailsWithTheServiceText) {
  Open();
  service.Reply(SystemsListPath, "<html>down for maintenance</html>");
  EXPECT_TRUE(ws->Online().SystemsRefresh().empty());
  ASSERT_EQ(ws->Online().Systems().size(), 1u);
  EXPECT_TRUE(ws->Online().Systems()[0].IsPlaceholder());
  EXPECT_EQ(SystemViewRow(ws->Online().Systems()[0])[0], "Список систем не доступен!");
  EXPECT_EQ(SystemViewRow(ws->Online().Systems()[0])[2], "");

  // An error row fails the refresh with the service's text appended, shows no message and clears
  // the list, even though a good row came before it.
  service.Reply(SystemsListPath, HtmlResult(SystemRow(1, 10, 3, 10, "a", "", "") + "<row><error>Доступ закрыт</error></row>"));
  TFailures failures = ws->Online().SystemsRefresh();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_STREQ(failures[0].what(), "Ошибка загрузки списка систем!\r\rДоступ закрыт");
  EXPECT_TRUE(ui.Messages.empty());
  EXPECT_TRUE(ws->Online().Systems().empty());

  // A bad integer fails the request; the rows before it stay.
  service.Reply(SystemsListPath, HtmlResult(SystemRow(1, 10, 3, 10, "a", "", "") + "<row><id>x</id></row>"));
  failures = ws->Online().SystemsRefresh();
  ASSERT_EQ(ws->Online().Systems().size(), 1u);
  EXPECT_EQ(ws->Online().Systems()[0].Id, 1);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(std::string(failures[0].what()).find("<id>"), std::string::npos);
}

TEST_F(SystemsClient, NoServiceConfiguredShowsThePlaceholderAndSaysSo) {
  // An empty CatalogueUrl: opening is quiet and leaves the placeholder row. A refresh returns one
  // failure naming the setting, still shows nothing and posts nothing.
  ws = test::OpenWorkspace(dir, ui, {.Files = {{"Korvane_6x45.ini", "[Online]\r\nCatalogueUrl=\r\n"}}});
  ws->Online().Open();  // start-up: quiet
  EXPECT_TRUE(ui.Messages.empty());
  ASSERT_EQ(ws->Online().Systems().size(), 1u);
  EXPECT_TRUE(ws->Online().Systems()[0].IsPlaceholder());
  const TFailures failures = ws->Online().SystemsRefresh();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(std::string(failures[0].what()).find("CatalogueUrl"), std::string::npos);
  EXPECT_TRUE(ui.Messages.empty());
  ASSERT_EQ(ws->Online().Systems().size(), 1u);
  EXPECT_TRUE(ws->Online().Systems()[0].IsPlaceholder());
  EXPECT_TRUE(service.Posts().empty());
}

TEST_F(SystemsClient, DownloadStoresTheFileWithTheCreatedTimeAndOneSystemPerN) {
  Open();
  List(SystemRow(123, 10, 3, 10, "Первая", OwnMail, "2024-02-03 04:05:06") +
       SystemRow(124, 10, 2, 10, "Вторая", OwnMail, "2024-03-01 10:00:00"));
  service.Reply(SystemsDataPath, CombsReply(TenStakeLines));
  // The data request posts only sys_id.
  EXPECT_EQ(ws->Online().SystemsDownload({123}).Done, 1);
  EXPECT_EQ(service.PostsTo(SystemsDataPath).back().Body, FormOf({"sys_id=123"}));
  // The file name is combination length, numbers count and overlap, then the id padded to four
  // digits. The file holds the received text unchanged.
  EXPECT_EQ(ReadBytes(Stored("6-10-3_0123.dat")), TenStakeLines);
  struct stat st {};
  ASSERT_EQ(::stat(Stored("6-10-3_0123.dat").c_str(), &st), 0);
  // The file's modification time is set to the listed created time, which lets a later refresh
  // tell whether the listing is newer.
  EXPECT_EQ(static_cast<int64_t>(st.st_mtime), LocalTimeToUnix(ws->Online().Systems()[0].Created));
  EXPECT_TRUE(ws->Online().Systems()[0].Downloaded);
  EXPECT_EQ(SystemViewRow(ws->Online().Systems()[0])[6], "Загружена");

  // The second 10-number system takes the first one's place.
  EXPECT_EQ(ws->Online().SystemsDownload({124}).Done, 1);
  EXPECT_FALSE(std::filesystem::exists(Stored("6-10-3_0123.dat")));
  EXPECT_TRUE(std::filesystem::exists(Stored("6-10-2_0124.dat")));
  EXPECT_FALSE(ws->Online().Systems()[0].Downloaded);
  EXPECT_TRUE(ws->Online().Systems()[1].Downloaded);
  EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(SystemsClient, ADownloadOneLineShortFailsWithTheCountsAndWritesNothing) {
  Open();
  // The row promises 11 combinations but the reply has 10, so the download fails with both counts
  // in the message and writes no file.
  List(SystemRow(123, 10, 3, 11, "Первая", OwnMail, "2024-02-03 04:05:06"));
  service.Reply(SystemsDataPath, CombsReply(TenStakeLines));
  const TPartial result = ws->Online().SystemsDownload({123});
  EXPECT_EQ(result.Done, 0);
  ASSERT_EQ(result.Failures.size(), 1u);
  EXPECT_STREQ(result.Failures[0].what(),
               "Ошибка загрузки системы #123!\r\r"
               "Количество скачанных комбинаций ( 10 ) отличается от ожидаемого значения ( 11 )");
  EXPECT_TRUE(ui.Messages.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "Systems" / "6-10-3_0123.dat"));
  EXPECT_FALSE(ws->Online().Systems()[0].Downloaded);
  // An id not in the list throws instead of returning a failure.
  EXPECT_THROW((void)ws->Online().SystemsDownload({999}), EVexaError);
}

TEST_F(SystemsClient, ARefreshDownloadsAgainASystemWithANewerCreatedTime) {
  Open();
  List(SystemRow(123, 10, 3, 10, "Первая", OwnMail, "2024-02-03 04:05:06"));
  service.Reply(SystemsDataPath, CombsReply(TenStakeLines));
  ASSERT_EQ(ws->Online().SystemsDownload({123}).Done, 1);
  // Unchanged: no new download.
  service.ClearPosts();
  // The same created time as the stored file's: refresh sends no data request.
  List(SystemRow(123, 10, 3, 10, "Первая", OwnMail, "2024-02-03 04:05:06"));
  EXPECT_TRUE(service.PostsTo(SystemsDataPath).empty());
  // Newer: downloaded again with the new content and time.
  const std::string changed = "10 9 8 7 6 5\r\n" + TenStakeLines.substr(TenStakeLines.find("\r\n") + 2);
  service.Reply(SystemsDataPath, CombsReply(changed));
  // A newer created time makes the refresh download again, rewrite the file and set its time to
  // the new created time.
  List(SystemRow(123, 10, 3, 10, "Первая", OwnMail, "2024-05-06 07:08:09"));
  EXPECT_EQ(service.PostsTo(SystemsDataPath).size(), 1u);
  EXPECT_EQ(ReadBytes(Stored("6-10-3_0123.dat")), changed);
  struct stat st {};
  ASSERT_EQ(::stat(Stored("6-10-3_0123.dat").c_str(), &st), 0);
  EXPECT_EQ(static_cast<int64_t>(st.st_mtime), LocalTimeToUnix(ws->Online().Systems()[0].Created));
  EXPECT_TRUE(ui.Messages.empty());

  // A re-download that fails is returned; the list and the old file stay.
  service.Reply(SystemsDataPath, CombsReply(TenStakeLines + "1 2 3 4 5 6\r\n"));
  service.Reply(SystemsListPath, HtmlResult(SystemRow(123, 10, 3, 10, "Первая", OwnMail, "2024-08-09 10:11:12")));
  const TFailures failures = ws->Online().SystemsRefresh();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].Message(), "Ошибка загрузки системы #123!");
  EXPECT_NE(failures[0].Cause().find("( 11 )"), std::string::npos) << failures[0].Cause();
  ASSERT_EQ(ws->Online().Systems().size(), 1u);
  EXPECT_EQ(ReadBytes(Stored("6-10-3_0123.dat")), changed);
  EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(SystemsClient, SomeoneElsesSystemIsRefusedForDeleteAndOwnOneGoes) {
  Open();
  List(SystemRow(7, 10, 3, 10, "Чужая", "other@x.org", "") + SystemRow(8, 11, 3, 10, "Моя", OwnMail, ""));
  service.ClearPosts();
  try {
    // Someone else's system is refused before any request is made, both for delete and for editing
    // properties.
    ws->Online().SystemsDel(7);
    FAIL();
  } catch (const EVexaError& e) {
    EXPECT_EQ(e.Message(), "Вы можете удалять только свои системы!");
  }
  EXPECT_THROW(ws->Online().SystemsProp(ws->Online().SystemData(7)), EVexaError);
  EXPECT_TRUE(service.PostsTo(SystemsPutPath).empty());

  // No: nothing is sent.
  ui.Answers = {false};
  // Answering no to the confirmation returns false and posts nothing.
  EXPECT_FALSE(ws->Online().SystemsDel(8));
  EXPECT_EQ(ui.Questions.back(), "Вы действительно хотите удалить систему \"Моя\"?");
  EXPECT_TRUE(service.PostsTo(SystemsPutPath).empty());

  std::filesystem::create_directories(dir / "Systems");
  WriteBytes(Stored("6-11-3_0008.dat"), "1 2 3 4 5 6\r\n");
  service.Reply(SystemsPutPath, HtmlResult("<row><id_systems>0</id_systems></row>"));
  ui.Answers = {true};
  EXPECT_TRUE(ws->Online().SystemsDel(8));
  const auto posts = service.PostsTo(SystemsPutPath);
  ASSERT_EQ(posts.size(), 1u);
  TOnlineSettings online;
  ReadOnlineSettings(dir / "Korvane_6x45.ini", online);
  // The delete post uses del_mode 1 and the row's own fields with an empty clist. cl_name is the
  // row's author, not the name in the settings.
  EXPECT_EQ(posts[0].Body,
            FormOf({"del_mode=1", "sys_id=8", "nums=11", "clen=6", "olap=3", "title=Моя", "descr=описание Моя",
                    "csize=10", "clist=", "url=http://x/8", std::string("appid=") + ProgramAppId,
                    std::string("appver=") + ProgramVersion(),
                    "hwdid=" + HardwareId(online.InstallSecret, service.Url()), "cl_name=Автор", "cl_mail=" + OwnMail,
                    "cl_lcid=1049"}));
  // A successful delete removes the local file and the list row.
  EXPECT_FALSE(std::filesystem::exists(Stored("6-11-3_0008.dat")));
  ASSERT_EQ(ws->Online().Systems().size(), 1u);
  EXPECT_EQ(ws->Online().Systems()[0].Id, 7);
}

TEST_F(SystemsClient, AddPostsTheSystemWithItsCombinationsAndAddsTheRow) {
  Open("Пётр");
  List("");
  TSystemData data = ws->Online().SystemNew();
  EXPECT_EQ(data.Author, "Пётр");
  TSystemForm form = SystemFormOf(data);
  // The title is trimmed; quotes, a question mark, a line break and an ampersand in the URL test
  // escaping.
  form.Title = "  Новая 'система'?  ";
  form.Descr = "Строка\nвторая";
  form.Nums = "10";
  form.Olap = "3";
  form.Url = "http://site/a?b=1&c=2";
  // The first line mixes ',', ';', space and '-' separators and becomes one six-number line. The
  // second line, with only three numbers, is dropped, so CSize is 1.
  form.Combs = "1,2,3;4 5-6\r\n1 2 3\r\n";
  TSystemData accepted;
  ASSERT_EQ(AcceptSystemForm(form, data, accepted).Message, "");
  EXPECT_EQ(accepted.Title, "Новая 'система'?");
  EXPECT_EQ(accepted.Combs, "01 02 03 04 05 06");
  EXPECT_EQ(accepted.CSize, 1);
  service.Reply(SystemsPutPath, HtmlResult("<row><id_systems>55</id_systems></row>"));
  // The service's id 55 is written into the new row, which is inserted at index 0 and marked own.
  const int row = ws->Online().SystemsAdd(accepted);
  ASSERT_EQ(row, 0);
  EXPECT_EQ(ws->Online().Systems()[0].Id, 55);
  EXPECT_TRUE(ws->Online().Systems()[0].Own);
  // Verified here as the service does (this fake one takes a block that does
  // not hold: six drawn among the 10 may leave only two in the line).
  EXPECT_EQ(ws->Online().Systems()[0].Guarantee, -1);
  const auto posts = service.PostsTo(SystemsPutPath);
  ASSERT_EQ(posts.size(), 1u);
  TOnlineSettings online;
  ReadOnlineSettings(dir / "Korvane_6x45.ini", online);
  // The add post uses del_mode 1's counterpart 0 and sys_id 0. Quotes, '?' and the line break are
  // backslash-escaped, clist is the normalised text in Base64, and the url is sent unescaped.
  EXPECT_EQ(posts[0].Body,
            FormOf({"del_mode=0", "sys_id=0", "nums=10", "clen=6", "olap=3", "title=Новая \\'система\\'\\?",
                    "descr=Строка\\nвторая", "csize=1", "clist=" + wire::Base64Encode("01 02 03 04 05 06"),
                    "url=http://site/a?b=1&c=2", std::string("appid=") + ProgramAppId,
                    std::string("appver=") + ProgramVersion(),
                    "hwdid=" + HardwareId(online.InstallSecret, service.Url()), "cl_name=Пётр", "cl_mail=" + OwnMail,
                    "cl_lcid=1049"}));
}

TEST(SystemForm, NormalisingRewritesSixWordLinesAndDropsTheRest) {
  // Lines without exactly six numbers and blank lines are dropped, and a LF-only ending is
  // accepted. The output is two-digit numbers joined by CRLF with no trailing break; Nums is the
  // highest number used, 12 here, and 0 when no line is valid.
  const TNormalisedCombs n = NormaliseSystemCombs("1,2,3;4 5-6\r\n1 2 3 4 5\r\n\r\n1 2 3 4 5 6 7\r\n3 4 5 6 7 12\n");
  EXPECT_EQ(n.Text, "01 02 03 04 05 06\r\n03 04 05 06 07 12");
  EXPECT_EQ(n.CSize, 2);
  EXPECT_EQ(n.Nums, 12);
  EXPECT_EQ(NormaliseSystemCombs("x\r\n").Nums, 0);
}

TEST(SystemForm, ChecksComeInTheDialogsOrder) {
  struct TCase {
    TSystemForm Form;
    TSystemField Focus;
  };
  TSystemForm good;
  good.Title = "T";
  good.Nums = "10";
  good.Olap = "3";
  good.Author = "A";
  good.Descr = "D";
  good.Combs = "1 2 3 4 5 6";
  // Each case copies the good form and changes a single field, so the expected focus names that
  // field.
  auto with = [&](auto change) {
    TSystemForm f = good;
    change(f);
    return f;
  };
  // The rejected cases are: blank title, 6 numbers (too few), 46 (above 45), overlap 6, empty
  // author, blank description, a three-number line, 11 above the 10 numbers, and a repeated
  // number.
  const TCase cases[] = {
      {with([](TSystemForm& f) { f.Title = "  "; }), TSystemField::Title},
      {with([](TSystemForm& f) { f.Nums = "6"; }), TSystemField::Nums},
      {with([](TSystemForm& f) { f.Nums = "46"; }), TSystemField::Nums},
      {with([](TSystemForm& f) { f.Olap = "6"; }), TSystemField::Olap},
      {with([](TSystemForm& f) { f.Author = ""; }), TSystemField::Author},
      {with([](TSystemForm& f) { f.Descr = " "; }), TSystemField::Descr},
      {with([](TSystemForm& f) { f.Combs = "1 2 3"; }), TSystemField::Combs},
      {with([](TSystemForm& f) { f.Combs = "1 2 3 4 5 11"; }), TSystemField::Combs},
      {with([](TSystemForm& f) { f.Combs = "1 1 3 4 5 6"; }), TSystemField::Combs},
      {good, TSystemField::None},
  };
  for (const TCase& c : cases) {
    TSystemData out;
    EXPECT_EQ(AcceptSystemForm(c.Form, TSystemData{}, out).Focus, c.Focus) << c.Form.Title << c.Form.Combs;
  }
}

class SystemPlay : public SystemsClient {
 protected:
  // The workspace list is generated from the numbers 1 to 10, and the system file for 10 numbers
  // is written straight into the store without a download.
  void SetUp() override {
    Open();
    ASSERT_NO_THROW(ws->Combs().Gen({GenerateOnlyOf, "1;2;3;4;5;6;7;8;9;10"}));
    std::filesystem::create_directories(dir / "Systems");
    WriteBytes(Stored("6-10-3_0123.dat"), TenStakeLines);
  }
};

TEST_F(SystemPlay, TheWholeSystemBecomesStakesOfKindFour) {
  // Keep only the list's first 100 combinations, so that the filter matters.
  std::vector<int> rows;
  for (int i = 100; i < ws->Combs().List().Count(); ++i) rows.push_back(i);
  ws->Combs().DelSelected(rows);
  ASSERT_EQ(ws->Combs().List().Count(), 100);
  // Without the filter, each of the system's ten lines becomes one stake. The comment names the
  // whole system, and the draw is the archive's next one.
  const auto draft = ws->Online().SystemPlayPrepare(false);
  ASSERT_TRUE(draft.Ok);
  EXPECT_EQ(draft.Input.Comment, "Системная игра для 10 чисел [вся система]: 6-10-3_0123");
  EXPECT_EQ(draft.Input.DrawNumber, ws->Archive().NextDrawNumber(0));
  int added = 0;
  ASSERT_EQ(ws->Online().SystemPlay(draft, draft.Input, &added).Message, "");
  EXPECT_EQ(added, 10);
  ASSERT_EQ(ws->Stakes().File().Count(), 10);
  const TStakeRec first = ws->Stakes().File().ReadStake(0, false);
  EXPECT_EQ(first.Kind, StakeSystem);
  EXPECT_EQ(first.CombsCount, 10);  // the system's size without filter

  // With filter: only the expanded combinations present in the list.
  const auto filtered = ws->Online().SystemPlayPrepare(true);
  ASSERT_TRUE(filtered.Ok);
  EXPECT_EQ(filtered.Input.Comment, "Системная игра для 10 чисел [комбинации]: 6-10-3_0123");
  int expected = 0;
  // The expected count is the number of system lines that, once sorted, equal some combination in
  // the reduced list. The asserts keep it strictly between 0 and 10, so the filter really drops
  // lines.
  for (TComb c : filtered.System.Combs) {
    SortComb(c);
    for (const TComb& l : ws->Combs().List().Combs()) expected += l == c ? 1 : 0;
  }
  ASSERT_GT(expected, 0);
  ASSERT_LT(expected, 10);
  ASSERT_EQ(ws->Online().SystemPlay(filtered, filtered.Input, &added).Message, "");
  EXPECT_EQ(added, expected);
  // ReadStake(-1, true) reads the last stake; with the filter its count is the list's 100.
  EXPECT_EQ(ws->Stakes().File().ReadStake(-1, true).CombsCount, 100);  // the list's size with filter
}

// A system file the catalogue does not vouch for is verified before the
// play; a current download of a listed system shows the service's guarantee.
TEST_F(SystemPlay, TheGuaranteeIsShownFirstVerifiedWhenUnknown) {
  // The file's guarantee is computed here independently, so the note can be compared with it.
  const TWheelParse file = ParseWheel(TenStakeLines, 10);
  ASSERT_EQ(file.Error, "");
  const std::string verified = WheelGuaranteeSummary(VerifyWheel(file.Wheel, 0));
  ASSERT_NE(verified, "нет");
  const auto unknown = ws->Online().SystemPlayPrepare(false);
  ASSERT_TRUE(unknown.Ok);
  EXPECT_EQ(unknown.GuaranteeNote, "Гарантия системы не известна; проверено: " + verified);

  // A current download of a listed system with guarantee 5 and block 2 shows the service's value
  // instead of a verification.
  List(WithGuarantee(SystemRow(123, 10, 2, 10, "Десятка", OwnMail, "2024-02-03 04:05:06"), "5"));
  service.Reply(SystemsDataPath, CombsReply(TenStakeLines));
  ASSERT_EQ(ws->Online().SystemsDownload({123}).Done, 1);
  EXPECT_EQ(ws->Online().SystemPlayPrepare(false).GuaranteeNote, "Гарантия системы: 2 если 5");

  // The same listing without the service's guarantee: verified again.
  List(SystemRow(123, 10, 2, 10, "Десятка", OwnMail, "2024-02-03 04:05:06"));
  EXPECT_EQ(ws->Online().SystemPlayPrepare(false).GuaranteeNote, "Гарантия системы не известна; проверено: " + verified);
}

TEST_F(SystemPlay, AStakeThatCannotBeWrittenFailsThePlayAfterKeepingTheStakesMadeBefore) {
  const auto draft = ws->Online().SystemPlayPrepare(false);
  ASSERT_TRUE(draft.Ok);
  ASSERT_EQ(draft.Input.DrawsCount, 1);
  int added = -1;
  std::string error;
  {
    // Room for three records: the fourth meets a full disk.
    TFileSizeLimit limit(std::filesystem::file_size(dir / "Korvane_6x45.lsk") + StakeRecordSize * 3 + 100);
    try {
      ws->Online().SystemPlay(draft, draft.Input, &added);
    } catch (const EVexaError& e) {
      error = e.what();
    }
  }
  EXPECT_EQ(error.rfind("Ошибка добавления записи в файл ставок!", 0), 0u) << error;
  // The three stakes written before the failure stay, and added reports them.
  EXPECT_EQ(added, 3);
  EXPECT_EQ(ws->Stakes().File().Count(), 3);
  EXPECT_THROW(
      {
        TFileSizeLimit limit(std::filesystem::file_size(dir / "Korvane_6x45.lsk"));
        ws->Online().SystemStakeAll();
      },
      EVexaError);
  EXPECT_EQ(ws->Stakes().File().Count(), 3);
}

TEST_F(SystemPlay, NoSystemForNineNumbersSaysNotFoundAndStakesNothing) {
  // The list now covers 9 numbers, and there is no system file for that count.
  ASSERT_NO_THROW(ws->Combs().Gen({GenerateOnlyOf, "1;2;3;4;5;6;7;8;9"}));
  ui.Messages.clear();
  for (const auto& play : std::vector<std::function<void()>>{[&] { ws->Online().SystemPlayPrepare(false); },
                                                              [&] { ws->Online().SystemStakeAll(); }}) {
    try {
      play();
      ADD_FAILURE() << "played without a system";
    } catch (const EVexaError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Система для 9 чисел не найдена или не загружена на компьютер!", 0), 0u);
    }
  }
  // Both calls throw the not-found text, show nothing themselves and stake nothing.
  EXPECT_TRUE(ui.Messages.empty()) << "thrown, not shown (once by the caller)";
  EXPECT_EQ(ws->Stakes().File().Count(), 0);
}

}  // namespace
}  // namespace vexa::test
