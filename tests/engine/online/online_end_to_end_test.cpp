// The clients against the real vexa-server, started by the test on
// 127.0.0.1: two installations of the program, each with its own data
// folder (so its own installation secret), and a third one that claims the
// first one's e-mail.
#include <gtest/gtest.h>

#include <memory>

#include "engine/online/online_fake_service.h"
#include "support/scripted_ui.h"
#include "support/server_process.h"
#include "support/workspace_fixture.h"
#include "workspace/workspace.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_draws.h"
#include "workspace/workspace_scripts.h"
#include "workspace/workspace_online.h"

namespace vexa::test {
namespace {

// Each installation is one copy of the client: its own temporary data folder, a scripted user
// interface and a workspace opened on that folder. Two installations therefore never share
// settings or an installation secret.
struct TInstallation {
  TTempDir Dir;
  TScriptedUi Ui;
  std::unique_ptr<TWorkspace> Ws;

  // The settings file is written before the workspace opens, because the workspace reads the
  // service URL, author name and mail while opening. Ws is declared after Dir and Ui, so both
  // exist when it is built.
  TInstallation(const std::string& url, const std::string& name, const std::string& mail) {
    WriteOnlineIni(Dir, url, name, mail);
    Ws = OpenWorkspace(Dir, Ui);
  }
};

// Ten six-number lines over the numbers 1 to 10, joined with CRLF and with no trailing line break.
// Publish sends them as the system's combinations, so the service lists the system with a size of
// 10.
const std::string TenLines =
    "1 2 3 4 5 6\r\n1 2 3 7 8 9\r\n4 5 6 7 8 9\r\n1 4 7 10 2 5\r\n3 6 9 10 1 8\r\n"
    "2 4 6 8 10 1\r\n1 3 5 7 9 2\r\n5 6 7 8 9 10\r\n1 2 9 10 4 6\r\n3 4 5 8 9 10";

class OnlineEndToEnd : public ::testing::Test {
 protected:
  TTempDir serverDir;
  std::unique_ptr<TServerProcess> server;
  std::string url;

  // A fresh server data folder for every test keeps catalogue state from carrying over between
  // tests. The server gets the options "--write-rate 0", and url is built from the port the
  // started process reports.
  void SetUp() override {
    server = std::make_unique<TServerProcess>(VEXA_SERVER_PATH, serverDir.Path() / "data",
                                              std::vector<std::string>{"--write-rate", "0"});
    url = "http://127.0.0.1:" + std::to_string(server->Port());
  }

  // Fills the form from a blank new system (10 numbers, overlap 3), checks it through the same
  // acceptance path the dialog uses (an empty message means accepted), and then publishes it.
  // SystemsAdd returns a row index into the list, and the id at that row is the one the service
  // assigned.
  static int Publish(TWorkspace& ws, const std::string& title) {
    TSystemForm form = SystemFormOf(ws.Online().SystemNew());
    form.Title = title;
    form.Descr = "Десять чисел, блок 3";
    form.Nums = "10";
    form.Olap = "3";
    form.Combs = TenLines;
    TSystemData data;
    EXPECT_EQ(AcceptSystemForm(form, ws.Online().SystemNew(), data).Message, "");
    return ws.Online().Systems()[static_cast<size_t>(ws.Online().SystemsAdd(data))].Id;
  }
};

TEST_F(OnlineEndToEnd, SystemsPublishDownloadPlayAndOwnership) {
  TInstallation ivan(url, "Иван", "Ivan@Example.org");
  TInstallation olga(url, "Ольга", "olga@example.org");
  // An empty failure list means the catalogue was read without errors; nothing has been published
  // yet.
  ASSERT_TRUE(ivan.Ws->Online().SystemsRefresh().empty());
  const int id = Publish(*ivan.Ws, "Десятка \"Ивана\"");
  ASSERT_GT(id, 0);

  // The second installation sees the first one's system through its own refresh, marked as not its
  // own. Because of that mark, the client refuses the delete itself.
  ASSERT_TRUE(olga.Ws->Online().SystemsRefresh().empty());
  ASSERT_EQ(olga.Ws->Online().Systems().size(), 1u);
  const TSystemInfo seen = olga.Ws->Online().Systems()[0];
  EXPECT_EQ(seen.Id, id);
  EXPECT_EQ(seen.Title, "Десятка \"Ивана\"");
  EXPECT_EQ(seen.CSize, 10);
  EXPECT_FALSE(seen.Own);
  EXPECT_THROW(olga.Ws->Online().SystemsDel(id), EVexaError);

  // Downloaded and played by someone else.
  const TPartial downloaded = olga.Ws->Online().SystemsDownload({id});
  // On failure the message shows the first failure's text, so the reason reaches the test log.
  ASSERT_EQ(downloaded.Done, 1) << (downloaded.Failures.empty() ? "" : downloaded.Failures[0].what());
  EXPECT_TRUE(std::filesystem::exists(olga.Dir / "Systems" / SystemFileName(10, 3, id)));
  // Demo draws and a list generated over the numbers 1 to 10 give a 10-number selection.
  // SystemStakeAll then stakes each of the downloaded system's ten lines.
  olga.Ws->Draws().Demo(30, 7, false);
  ASSERT_NO_THROW(olga.Ws->Combs().Gen({GenerateOnlyOf, "1;2;3;4;5;6;7;8;9;10"}));
  EXPECT_EQ(olga.Ws->Online().SystemStakeAll(), 10);
  const TSystemData data = olga.Ws->Online().SystemData(id);
  EXPECT_EQ(NormaliseSystemCombs(data.Combs).CSize, 10);

  // Another installation claiming Ivan's e-mail: the client counts the
  // system as its own, the service refuses.
  TInstallation fake(url, "Не Иван", "ivan@example.org");
  ASSERT_TRUE(fake.Ws->Online().SystemsRefresh().empty());
  ASSERT_TRUE(fake.Ws->Online().Systems()[0].Own);
  // The scripted answer confirms the delete question, so the request actually reaches the service.
  fake.Ui.Answers = {true};
  try {
    fake.Ws->Online().SystemsDel(id);
    FAIL() << "the service deleted another installation's system";
  } catch (const EVexaError& e) {
    EXPECT_NE(std::string(e.what()).find("Ошибка сохранения системы"), std::string::npos);
    // The error carries the client's message and also a non-empty cause.
    EXPECT_FALSE(e.Cause().empty());
  }
  // The refused delete left the system listed for the second installation.
  ASSERT_TRUE(olga.Ws->Online().SystemsRefresh().empty());
  EXPECT_EQ(olga.Ws->Online().Systems().size(), 1u);

  // Its owner deletes it.
  ivan.Ui.Answers = {true};
  EXPECT_TRUE(ivan.Ws->Online().SystemsDel(id));
  ASSERT_TRUE(olga.Ws->Online().SystemsRefresh().empty());
  // After the owner deletes it, either an empty list or a single placeholder row is accepted.
  EXPECT_TRUE(olga.Ws->Online().Systems().empty() || olga.Ws->Online().Systems()[0].IsPlaceholder());
}

TEST_F(OnlineEndToEnd, LibraryPublishTakenTitleDownloadRateAndHide) {
  TInstallation ivan(url, "Иван", "ivan@example.org");
  TInstallation olga(url, "Ольга", "olga@example.org");
  ivan.Ws->Scripts().Add("первая строка");
  ivan.Ws->Scripts().Add("вторая строка");
  TScriptData data = ivan.Ws->Online().ScriptLibraryNewData();
  data.Title = "Мой сценарий";
  data.Descr = "Описание";
  data.Universal = true;
  // The upload takes the workspace's current script lines (the two added above) together with the
  // title and description. A positive id means the service stored the script.
  const TScriptDataCheck published = ivan.Ws->Online().ScriptLibraryUpload(data);
  ASSERT_EQ(published.Message, "");
  ASSERT_GT(published.Id, 0);

  // The same title from someone else is taken.
  olga.Ws->Scripts().Add("строка Ольги");
  TScriptData other = olga.Ws->Online().ScriptLibraryNewData();
  other.Title = "Мой сценарий";
  other.Descr = "x";
  const TScriptDataCheck taken = olga.Ws->Online().ScriptLibraryUpload(other);
  // A taken title comes back as a form-check result with focus on the Title field, not as an
  // exception.
  EXPECT_EQ(taken.Message, LibraryTitleTakenMessage);
  EXPECT_EQ(taken.Focus, TScriptField::Title);

  // Olga downloads, rates 4, then removes the rating.
  ASSERT_NO_THROW(olga.Ws->Online().ScriptLibraryRefresh(LibraryFilterDefaultIndex));
  ASSERT_EQ(olga.Ws->Online().Library().size(), 1u);
  EXPECT_TRUE(olga.Ws->Online().Library()[0].Compatible);
  EXPECT_FALSE(olga.Ws->Online().Library()[0].Own);
  // The download replaces the second installation's own line with the two published lines.
  olga.Ws->Online().ScriptLibraryDownload(published.Id);
  EXPECT_EQ(olga.Ws->Scripts().Lines(), (std::vector<std::string>{"первая строка", "вторая строка"}));
  // Rating with a note updates YourRating in the cached library row without a separate refresh.
  olga.Ws->Online().ScriptLibraryRate(published.Id, 4, "хорошо");
  ASSERT_EQ(olga.Ws->Online().Library().size(), 1u);
  EXPECT_EQ(olga.Ws->Online().Library()[0].YourRating, 4);
  const TScriptRates rates = olga.Ws->Online().ScriptLibraryRates(published.Id);
  ASSERT_EQ(rates.Rows.size(), 1u);
  EXPECT_EQ(rates.Rows[0].Notes, "хорошо");
  olga.Ws->Online().ScriptLibraryRate0(published.Id);
  // After the rating is removed, column 9 of the view row shows an empty text.
  EXPECT_EQ(LibraryViewRow(olga.Ws->Online().Library()[0])[9], "");

  // Hidden: gone from the default filter, there under "Скрытые".
  olga.Ws->Online().ScriptLibraryHide(published.Id);
  EXPECT_TRUE(olga.Ws->Online().Library().empty());
  ASSERT_NO_THROW(olga.Ws->Online().ScriptLibraryRefresh(0));
  ASSERT_EQ(olga.Ws->Online().Library().size(), 1u);
  EXPECT_EQ(olga.Ws->Online().Library()[0].YourRating, -1);

  // A second installation with Ivan's e-mail cannot replace his script.
  TInstallation fake(url, "Не Иван", "ivan@example.org");
  fake.Ws->Scripts().Add("чужая строка");
  ASSERT_NO_THROW(fake.Ws->Online().ScriptLibraryRefresh(1));
  ASSERT_EQ(fake.Ws->Online().Library().size(), 1u);
  // The client offers the row as editable because the mail matches, but the service refuses the
  // replace. The second installation's next download still gets the original first line.
  ASSERT_TRUE(fake.Ws->Online().Library()[0].Editable);
  EXPECT_THROW(fake.Ws->Online().ScriptLibraryReplace(ScriptDataOf(fake.Ws->Online().Library()[0])), EVexaError);
  ASSERT_NO_THROW(olga.Ws->Online().ScriptLibraryRefresh(1));
  olga.Ws->Online().ScriptLibraryDownload(published.Id);
  EXPECT_EQ(olga.Ws->Scripts().Lines().front(), "первая строка");
}

TEST_F(OnlineEndToEnd, APrivateScriptReachesOnlyItsAuthor) {
  TInstallation ivan(url, "Иван", "ivan@example.org");
  TInstallation olga(url, "Ольга", "olga@example.org");
  ivan.Ws->Scripts().Add("тайная строка");
  TScriptData data = ivan.Ws->Online().ScriptLibraryNewData();
  data.Title = "Только мне";
  data.Descr = "Описание";
  data.Universal = true;
  data.Public = false;
  const TScriptDataCheck published = ivan.Ws->Online().ScriptLibraryUpload(data);
  ASSERT_GT(published.Id, 0);
  // A local edit is overwritten by downloading the published script: its author can fetch the
  // script even though it is not public.
  ivan.Ws->Scripts().Edit(0, "правка");
  ivan.Ws->Online().ScriptLibraryDownload(published.Id);
  EXPECT_EQ(ivan.Ws->Scripts().Lines(), std::vector<std::string>{"тайная строка"});
  olga.Ws->Scripts().Add("своя строка");
  // The other installation's download of the private script throws and leaves its local lines
  // untouched.
  EXPECT_THROW(olga.Ws->Online().ScriptLibraryDownload(published.Id), EVexaError);
  EXPECT_EQ(olga.Ws->Scripts().Lines(), std::vector<std::string>{"своя строка"});
}

}  // namespace
}  // namespace vexa::test
