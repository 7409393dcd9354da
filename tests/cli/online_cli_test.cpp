// vexa systems / library / online against a hand-written loopback service.
#include <gtest/gtest.h>

#include "engine/online/online_fake_service.h"
#include "online/script_library.h"
#include "online/systems_catalogue.h"
#include "support/cli_runner.h"
#include "wire/wire.h"

namespace vexa::test {
namespace {

std::string Result(const std::string& rows) { return "<result>" + rows + "</result>"; }

class OnlineCli : public ::testing::Test {
 protected:
  TTempDir dir;
  TFakeService service;
  void SetUp() override { WriteOnlineIni(dir, service.Url(), "Я", "me@x.org"); }
};

TEST_F(OnlineCli, SystemsListDownloadAndTheMissingSystemForPlay) {
  service.Reply(SystemsListPath,
                Result("<row><id>5</id><nums>7</nums><olap>3</olap><csize>2</csize><title>" +
                       wire::Base64Encode("Семёрка") + "</title><descr>" + wire::Base64Encode("две\r\nстроки\tи табуляция") +
                       "</descr><author>A</author>"
                       "<cl_mail>me@x.org</cl_mail><url></url><created>2024-01-01 00:00:00</created>"
                       "<downloads>3</downloads></row>"));
  TCliResult r = RunCli(dir.Path(), {"systems", "list"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ID\tНазвание\tАвтор\tЧисла\tБлок\tКомбинаций\tДата создания\tСтатус\tЗагрузок\tПоследняя\t"
                      "Комментарии\tСсылка");
  // A description of several lines stays one field of one line.
  EXPECT_EQ(lines[1], "5\tСемёрка\tA\t07\t3\t2\t2024-01-01 00:00:00\t\t3\t\tдве  строки и табуляция\t");

  service.Reply(SystemsDataPath, Result("<row><clist>" + wire::Base64Encode("1 2 3 4 5 6\r\n2 3 4 5 6 7") +
                                        "</clist></row>"));
  r = RunCli(dir.Path(), {"systems", "download", "5"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Lines(r.Out).at(1), "5\t6-07-3_0005.dat");
  EXPECT_EQ(ReadBytes(dir / "Systems" / "6-07-3_0005.dat"), "1 2 3 4 5 6\r\n2 3 4 5 6 7\r\n");

  // The start-up list holds all 45 numbers: there is no system for them.
  r = RunCli(dir.Path(), {"systems", "play"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err,
            "Система для 45 чисел не найдена или не загружена на компьютер!\n\nПеред системной игрой необходимо "
            "предварительно загрузить системы на Ваш компьютер через меню \"Системы\" - \"Загрузить\".\n");
}

// Positions beyond N (or one twice) could never be played: refused before any request.
TEST_F(OnlineCli, PublishRefusesPositionsOutsideOneToNBeforeSending) {
  struct TCase {
    const char* Combs;
    const char* Nums;
  };
  const TCase cases[] = {{"1 2 3 4 5 9\r\n", "8"}, {"1 2 3 4 5 0\r\n", "8"}, {"1 2 3 4 5 5\r\n", "8"}};
  for (const TCase& c : cases) {
    WriteBytes(dir / "sys.txt", c.Combs);
    const TCliResult r = RunCli(dir.Path(), {"systems", "publish", (dir / "sys.txt").string(), "--title", "T",
                                             "--descr", "D", "--block", "3", "--nums", c.Nums});
    EXPECT_EQ(r.Status, 1) << c.Combs;
    EXPECT_NE(r.Err.find("Каждая комбинация системы должна состоять из шести разных чисел от 1 до 8!"),
              std::string::npos)
        << r.Err;
  }
  EXPECT_TRUE(service.PostsTo(SystemsPutPath).empty());
}

TEST_F(OnlineCli, NoCatalogueConfiguredFailsWithThePlaceholderRow) {
  WriteBytes(dir / "Korvane_6x45.ini", "[Online]\r\n");
  const TCliResult r = RunCli(dir.Path(), {"systems", "list"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("CatalogueUrl"), std::string::npos) << r.Err;
  EXPECT_EQ(Lines(r.Out).at(1).rfind("-1\tСписок систем не доступен!\t", 0), 0u);
}

TEST_F(OnlineCli, LibraryFilterRateAndIdentity) {
  service.Reply(LibraryListPath, Result(""));
  TCliResult r = RunCli(dir.Path(), {"library", "list", "--filter", "-1"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  ASSERT_FALSE(service.PostsTo(LibraryListPath).empty());
  EXPECT_EQ(service.PostsTo(LibraryListPath).back().Body.substr(0, 10), "fltid=-1&a");
  EXPECT_EQ(Lines(r.Out).at(0).rfind("ID\tТип\tНазвание\t", 0), 0u);

  service.Reply(LibraryRatePath, Result("<row><res_code>1</res_code></row>"));
  r = RunCli(dir.Path(), {"library", "rate", "9", "4", "--notes", "ок"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(service.PostsTo(LibraryRatePath).back().Body.substr(0, 41),
            FormOf({"scr_id=9", "rate_value=4", "rate_notes=ок"}).substr(0, 41));
  EXPECT_EQ(RunCli(dir.Path(), {"library", "rate", "9", "6"}).Status, 2);
  for (const char* value : {"0", "-1"}) {
    r = RunCli(dir.Path(), {"library", "rate", "9", value, "--notes", "x"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(service.PostsTo(LibraryRatePath).back().Body.rfind(
                  FormOf({"scr_id=9", std::string("rate_value=") + value, "rate_notes="}) + "&", 0),
              0u)
        << service.PostsTo(LibraryRatePath).back().Body;
  }

  r = RunCli(dir.Path(), {"online", "identity", "Пётр", "p@x.org"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Lines(r.Out).at(1), "UserName\tПётр");
  r = RunCli(dir.Path(), {"config", "show"});
  EXPECT_NE(r.Out.find("Online\tUserMail\tp@x.org"), std::string::npos);
  EXPECT_NE(r.Out.find("Online\tInstallSecret\t***"), std::string::npos);
}

// Titles, comments and error texts from a service cannot steer the terminal.
TEST_F(OnlineCli, ControlCharactersFromTheServiceArePrintedVisibly) {
  service.Reply(LibraryListPath,
                Result("<row><id>4</id><app_name>P\x1b[1m</app_name><uniapps>1</uniapps><title>" +
                       wire::Base64Encode("Заголовок\x1b]0;title\a") + "</title><descr>" +
                       wire::Base64Encode("две\r\nстроки\x1b[2J") + "</descr></row>"));
  TCliResult r = RunCli(dir.Path(), {"library", "list", "--filter", "0"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out.find('\x1b'), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find('\a'), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("\tЗаголовок\xEF\xBF\xBD]0;title\xEF\xBF\xBD\t"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("\tдве  строки\xEF\xBF\xBD[2J"), std::string::npos) << r.Out;

  service.Reply(LibraryRatesPath, Result("<row><key_cl_name>Аня\x1b[5m</key_cl_name><rate>5</rate>"
                                         "<notes>раз\tдва\x07</notes></row>"));
  r = RunCli(dir.Path(), {"library", "rates", "4"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  ASSERT_EQ(Lines(r.Out).size(), 2u) << r.Out;
  EXPECT_EQ(Lines(r.Out)[1], "Аня\xEF\xBF\xBD[5m\t5\t\t\t\tраз два\xEF\xBF\xBD");

  service.Reply(LibraryRatesPath, Result("<row><error>плохо\x1b[2J\x1b[H</error></row>"));
  r = RunCli(dir.Path(), {"library", "rates", "4"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err.find('\x1b'), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("плохо\xEF\xBF\xBD[2J\xEF\xBF\xBD[H"), std::string::npos) << r.Err;
}

}  // namespace
}  // namespace vexa::test
