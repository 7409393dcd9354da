// vexa's failures of the operations that read and write lists, settings and
// the online lists: exactly these bytes on stderr, this standard output and
// status.
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "engine/online/online_fake_service.h"
#include "online/script_library.h"
#include "online/systems_catalogue.h"
#include "support/cli_runner.h"
#include "support/cli_test.h"

namespace vexa::test {
namespace {

class FailureCli : public TCliTest {};

struct TCase {
  const char* Name;
  std::vector<std::string> Args;
  std::string Out;
  std::string Err;
};

std::string ReadError(const std::string& file) {
  return "Ошибка чтения файла \"" + file + "\"!\n\nNo such file or directory\n";
}

TEST_F(FailureCli, ListFilesPrintTheirMessageAndFail) {
  Demo();
  const std::string missing = File("missing.lcv");
  const std::string nowhere = (dir / "no" / "x.lcv").string();
  const TCase cases[] = {
      {"generate from a missing file", {"combs", "generate", "--mode", "4", "--params", missing}, "", ReadError(missing)},
      {"generate to a missing folder",
       {"combs", "generate", "--mode", "2", "--params", "1;2;3;4;5;6;7", "-o", nowhere},
       "7\n",
       "Ошибка записи в файл \"" + nowhere + "\"!\n\nNo such file or directory\n"},
      {"filter a missing file", {"combs", "filter", "--in", missing, "NUMS", "--keep", "7"}, "", ReadError(missing)},
      {"play a missing file", {"systems", "play", "--combs", missing}, "", ReadError(missing)},
  };
  for (const TCase& c : cases) {
    const TCliResult r = Run(c.Args);
    EXPECT_EQ(r.Status, 1) << c.Name;
    EXPECT_EQ(r.Out, c.Out) << c.Name;
    EXPECT_EQ(r.Err, c.Err) << c.Name;
  }
}

// Writes of the program fail past the first byte, as on a full disk; its
// stderr goes through a pipe, which the limit does not touch.
TEST_F(FailureCli, AProxyThatCannotBeStoredPrintsTheSettingsMessage) {
  Demo();  // the window settings file is there: the start-up writes nothing
  // The limit is set in the innermost shell only; the status and stderr are
  // written by the shells around it.
  const std::string cmd = "( (trap '' XFSZ; ulimit -f 0; exec " +
                          CliCommand(dir.Path(), {"proxy", "set", "manual", "proxy.local", "3128"}, {}) +
                          ") 2>&1 >/dev/null </dev/null; echo $? >&3) 3>" + ShellQuote(File("status.txt")) +
                          " | cat >" + ShellQuote(File("err.txt"));
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(ReadBytes(dir / "status.txt"), "1\n");
  EXPECT_EQ(ReadBytes(dir / "err.txt"), "Ошибка записи в файл конфигурации!\n\nFile too large\n");
  EXPECT_EQ(Run({"proxy", "show"}).Out,
            "Ключ\tЗначение\nProxyMode\t0\nProxyServer\t\nProxyPort\t80\nProxyUsername\t\nProxyPassword\t\n")
      << "the settings file is as it was";
}

class FailureOnlineCli : public ::testing::Test {
 protected:
  TTempDir dir;
  TFakeService service;
  void SetUp() override { WriteOnlineIni(dir, service.Url(), "Я", "me@x.org"); }
};

std::string Result(const std::string& rows) { return "<result>" + rows + "</result>"; }

TEST_F(FailureOnlineCli, OnlineListsPrintTheirMessageAndTheRowsRead) {
  service.Reply(SystemsListPath, Result("<row><error>Доступ закрыт</error></row>"));
  service.Reply(LibraryListPath, Result("<row><error>Доступ закрыт</error></row>"));
  const std::string systems = "Ошибка загрузки списка систем! Доступ закрыт\n";
  const std::string library = "Ошибка загрузки каталога online-сценариев! Доступ закрыт\n";
  // Out: the start of the only line printed (the list's header), or nothing.
  const TCase cases[] = {
      {"systems list", {"systems", "list"}, "ID\tНазвание\t", systems},
      {"systems download", {"systems", "download", "5"}, "", systems},
      {"library list", {"library", "list"}, "ID\tТип\t", library},
      {"library download", {"library", "download", "7"}, "", library},
  };
  for (const TCase& c : cases) {
    const TCliResult r = RunCli(dir.Path(), c.Args);
    EXPECT_EQ(r.Status, 1) << c.Name;
    EXPECT_EQ(r.Err, c.Err) << c.Name;
    EXPECT_EQ(Lines(r.Out).size(), c.Out.empty() ? 0u : 1u) << c.Name << "\n" << r.Out;
    EXPECT_EQ(r.Out.rfind(c.Out, 0), 0u) << c.Name << "\n" << r.Out;
  }
}

TEST_F(FailureOnlineCli, ASystemThatFailsIsPrintedAndTheOthersGoOn) {
  service.Reply(SystemsListPath,
                Result("<row><id>5</id><nums>7</nums><olap>3</olap><csize>2</csize><title></title><descr></descr>"
                       "<author>A</author><cl_mail>me@x.org</cl_mail><url></url><created>2024-01-01 00:00:00</created>"
                       "<downloads>3</downloads></row>"));
  service.Reply(SystemsDataPath, Result("<row><error>Нет данных</error></row>"));
  const TCliResult r = RunCli(dir.Path(), {"systems", "download", "5", "5"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "ID\tФайл\n");
  EXPECT_EQ(r.Err, "Ошибка загрузки системы #5! Нет данных\n");
}

}  // namespace
}  // namespace vexa::test
