// Self-update against a folder and a loopback file server: the check's
// edge cases, the install steps, signatures and checksums.
#include <unistd.h>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/codec.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "update/update.h"

namespace vexa {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

// Records each ShowMessage as "text|cause", so tests compare whole messages, and an empty cause
// still leaves the bar, as in "...|\n". Ask answers yes to every question, StopRequested never
// stops, and progress is dropped.
struct TRecordingUi : TUserInterface {
  std::vector<std::string> Messages;
  void Progress(const TProgress&) override {}
  void ShowMessage(TMessageKind, std::string_view text, std::string_view cause) override {
    Messages.push_back(std::string(text) + "|" + std::string(cause));
  }
  bool Ask(std::string_view, std::string_view, bool) override { return true; }
  bool StopRequested() override { return false; }
  // Joins the messages with one newline after each one. Tests use it as failure output and, in
  // NoUpdateCases, as an exact expected value.
  std::string All() const {
    std::string s;
    for (const auto& m : Messages) s += m + "\n";
    return s;
  }
};

// An Ed25519 key pair of the test.
struct TKey {
  // Owned by this object and freed in the destructor. Each TKey generates its own pair, so a
  // signature from a local `other` key fails against the fixture's key.
  EVP_PKEY* Key = nullptr;
  // Makes a fresh Ed25519 pair per instance through a keygen context. The context is freed right
  // away because only the resulting key is kept.
  TKey() {
    EVP_PKEY_CTX* c = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(c);
    EVP_PKEY_keygen(c, &Key);
    EVP_PKEY_CTX_free(c);
  }
  ~TKey() { EVP_PKEY_free(Key); }
  // Writes the public half as PEM into a memory BIO. The bytes are copied into a std::string
  // before BIO_free, because `data` points into the BIO's own buffer.
  std::string PublicPem() const {
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(b, Key);
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    std::string pem(data, static_cast<size_t>(n));
    BIO_free(b);
    return pem;
  }
  // Ed25519 signs the message itself in one shot, so no digest type is passed to the init. A
  // signature is 64 bytes, and the resize keeps whatever length EVP_DigestSign reports.
  std::string Sign(const std::string& data) const {
    EVP_MD_CTX* m = EVP_MD_CTX_new();
    EVP_DigestSignInit(m, nullptr, nullptr, nullptr, Key);
    size_t len = 64;
    std::string sig(len, '\0');
    EVP_DigestSign(m, reinterpret_cast<unsigned char*>(sig.data()), &len,
                   reinterpret_cast<const unsigned char*>(data.data()), data.size());
    EVP_MD_CTX_free(m);
    sig.resize(len);
    return sig;
  }
};

// The folder listing with contents, to see that nothing changed.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  // Maps each path, relative to the folder, to its bytes or to "<dir>". The iterator does not
  // descend into directory links, so prog/link is listed but the folder it points to is not
  // walked.
  std::map<std::string, std::string> m;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    m[fs::relative(e.path(), folder).string()] = e.is_regular_file() ? ReadBytes(e.path()) : "<dir>";
  return m;
}

// Each test gets a fresh temp folder with prog, the installed program, and srv, the publishing
// side. srv is read either as a plain folder path or through a loopback HTTP mount. The fixture
// also holds one signing key that Env trusts and a recording UI.
class Update : public ::testing::Test {
 protected:
  TTempDir dir;
  // prog and srv are built from dir, so dir must stay declared first: members are initialised in
  // declaration order.
  fs::path prog = dir / "prog";
  fs::path srv = dir / "srv";
  TKey key;
  TRecordingUi ui;

  // Lays out the old install. app is the running file that gets replaced and backed up, and
  // data.txt is the target of DeleteBefore in the install tests.
  void SetUp() override {
    fs::create_directories(prog);
    fs::create_directories(srv / "UpdDescr");
    WriteBytes(prog / "app", "old program");
    WriteBytes(prog / "data.txt", "old data");
  }
  TUpdateEnvironment Env(int timeoutMs = 60000) {
    TUpdateEnvironment e;
    e.ProgramFolder = prog;
    e.ProgramFileName = "app";
    e.RunningVersion = "1.0.0.5";
    e.RunningFile = prog / "app";
    e.LanguageAbbreviation = "RUS";
    e.TrustedKeysPem = {BuiltInUpdateKeyPem(), key.PublicPem()};
    e.ExecTimeoutMs = timeoutMs;
    return e;
  }
  // The package: a shell script that lays out the new files in its folder.
  std::string Package(const std::string& body) {
    // `set -e` turns any failing command into a nonzero exit. The script bytes are signed as
    // written, and they are returned so callers can compute a CRC or re-sign them with another
    // key.
    const std::string script = "#!/bin/sh\nset -e\n" + body + "\nexit 0\n";
    WriteBytes(srv / "pkg.upd", script);
    WriteBytes(srv / "pkg.sig", key.Sign(script));
    return script;
  }
  // The configuration as published: its bytes and their signature.
  void Publish(const std::string& bytes, const TKey* signer = nullptr) {
    WriteBytes(srv / "Vexa_AU.cfg", bytes);
    // The detached signature sits next to the file as "<name>.sig". Passing another key gives a
    // well-formed signature that no trusted key verifies.
    WriteBytes(srv / "Vexa_AU.cfg.sig", (signer != nullptr ? *signer : key).Sign(bytes));
  }
  void Config(const std::string& programSection, const std::string& global = "") {
    // INI files are code page 1251.
    Publish(Utf8ToCp1251("[app]\r\n" + programSection + "[GlobalOptions]\r\n" + global));
  }
  // The standard record for the package published last (its SHA-256).
  std::string Standard(const std::string& base, const std::string& crc, bool signature = true) {
    // The hash is taken from whatever pkg.upd holds at call time. A package swapped in afterwards
    // no longer matches, and with no package the key is written empty.
    const std::string sha = fs::exists(srv / "pkg.upd") ? FileSha256Text(srv / "pkg.upd") : std::string();
    // base must end with "/". signature=false leaves out SignatureUrl, which makes the package
    // unsigned. Tests pass an empty crc where no checksum should be compared;
    // CertificatePolicyIsHonoured installs with one.
    return "VerId=1.0.0.6\r\nDescription=Vexa 1.0 сборка 6\r\nDownloadUrl=" + base + "pkg.upd\r\n" +
           (signature ? "SignatureUrl=" + base + "pkg.sig\r\n" : std::string()) +
           "OriginalFileName=setup.sh\r\nChecksumCRC32=" + crc + "\r\nSha256=" + sha + "\r\n";
  }
  // An env with an empty ProgramFolder means "use Env()". Each call builds a new TUpdater. The
  // offer callback records the offer and returns Accept, so Accept=false declines after the offer
  // has been stored, and the check ends with UpdateNothing.
  int Run(const std::string& config, bool silent = false, int language = 0, TUpdateEnvironment env = {}) {
    if (env.ProgramFolder.empty()) env = Env();
    TUpdater u(env, ui);
    return u.CheckForUpdates(config, silent, language, [this](const TUpdateOffer& o) {
      Offers.push_back(o);
      return Accept;
    });
  }
  // Offers accumulate across Run calls within one test, which is why DescriptionFallbacks indexes
  // them in call order.
  std::vector<TUpdateOffer> Offers;
  bool Accept = true;
};

TEST(UpdateRules, OnlyTheFourthNumberCounts) {
  const struct {
    const char* Running;
    const char* Published;
    bool Available;
  } cases[] = {{"1.0.0.5", "1.9.0.5", false}, {"1.5.0.5", "1.4.0.6", true}, {"1.0.0.5", "1,0-0_7", true},
               {"1.0.0.5", "1.0.0", false},   {"1.0.0", "1.0.0.1", true},   {"1.0.0.9", "1.0.0.x", false}};
  for (const auto& c : cases) {
    TUpdateInfo info;
    info.VerId = c.Published;
    info.DownloadUrl = "x";
    EXPECT_EQ(UpdateAvailable(info, c.Running), c.Available) << c.Running << " " << c.Published;
  }
  TUpdateInfo noUrl;
  noUrl.VerId = "1.0.0.9";
  // Without a DownloadUrl nothing is available, even with a higher build.
  EXPECT_FALSE(UpdateAvailable(noUrl, "1.0.0.5"));
  // Entries are trimmed, and empty ones between or after semicolons are dropped.
  EXPECT_EQ(SplitUpdateNames(" a.sh ;; b.sh;"), (std::vector<std::string>{"a.sh", "b.sh"}));
}

// A folder counts as system-installed when it is one of the system program folders or is not
// writable. The paths are compared after normalising, so "/usr/bin/" and "/usr/lib/../bin" both
// match.
TEST(UpdateRules, TheSystemsProgramFoldersBelongToThePackageManager) {
  test::TTempDir dir;
  EXPECT_FALSE(InstalledBySystem(dir.Path())) << "a portable copy in a folder of its own";
  // Also for root, who may write there.
  for (const char* folder : {"/usr/bin", "/usr/sbin", "/usr/bin/", "/usr/lib/../bin"})
    EXPECT_TRUE(InstalledBySystem(folder)) << folder;
  std::filesystem::create_directory(dir / "ro");
  std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Root ignores permission bits, so the read-only case can only be seen by another user.
  if (::geteuid() != 0) {
    EXPECT_TRUE(InstalledBySystem(dir / "ro")) << "not writable";
  }
  // Restores write access so the temp folder can be removed afterwards.
  std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_all);
}

TEST(UpdateRules, Crc32AndBackupNames) {
  TTempDir dir;
  WriteBytes(dir / "f", "123456789");
  // CBF43926 is the standard CRC-32 check value for "123456789". The text is eight uppercase hex
  // digits.
  EXPECT_EQ(FileCrc32Text(dir / "f"), "CBF43926");
  // The backup name puts "~" in front of the extension and adds one more "~" for each name already
  // taken. A name without an extension gets ".~".
  EXPECT_EQ(BackupName(dir / "a.exe").filename(), "a.~exe");
  WriteBytes(dir / "a.~exe", "");
  EXPECT_EQ(BackupName(dir / "a.exe").filename(), "a.~~exe");
  EXPECT_EQ(BackupName(dir / "vexa").filename(), "vexa.~");
}

// Each case ends with UpdateNothing and exactly one "no updates" message with an empty cause. No
// configuration copy is left in prog.
TEST_F(Update, NoUpdateCases) {
  const struct {
    const char* Name;
    std::string Section;
  } cases[] = {{"empty DownloadUrl", "VerId=1.0.0.9\r\nDownloadUrl=\r\n"},
               {"same build, higher second number", "VerId=1.9.0.5\r\nDownloadUrl=x\r\n"},
               {"missing section", ""}};
  for (const auto& c : cases) {
    // An empty Section publishes a file with no [app] section at all, rather than an empty [app].
    if (c.Section.empty())
      Publish("[other]\r\nVerId=1.0.0.9\r\nDownloadUrl=x\r\n");
    else
      Config(c.Section);
    ui.Messages.clear();
    EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string()), UpdateNothing) << c.Name;
    EXPECT_EQ(ui.All(), "Обновлений не найдено!|\n") << c.Name;
    EXPECT_FALSE(fs::exists(prog / UpdateConfigCopy));
  }
  // None of these cases reaches the offer callback.
  EXPECT_TRUE(Offers.empty());
}

TEST_F(Update, SilentWithoutServerSaysNothing) {
  // The server starts only to get a free loopback port and is stopped at once, so the URL refuses
  // connections.
  test::TLoopbackServer<> server;
  server.Start();
  const std::string url = server.Url("/files/autoupdates/Vexa_AU.cfg");
  server.Stop();
  // Silent mode shows nothing for a failed search. The loud run shows one message whose text
  // starts with the search-error line; rfind(...,0)==0 is a prefix test.
  EXPECT_EQ(Run(url, true), UpdateError);
  EXPECT_TRUE(ui.Messages.empty()) << ui.All();
  EXPECT_EQ(Run(url, false), UpdateError);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].rfind("Ошибка поиска обновлений!|", 0), 0u);
}

TEST_F(Update, DescriptionFallbacks) {
  // Declining keeps every Run at the offer, so only the description lookup is exercised.
  Accept = false;
  Config("VerId=1.0.0.6\r\nDescription=Новая\r\nDownloadUrl=x\r\n");
  EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string(), false, 1049), UpdateNothing);
  ASSERT_EQ(Offers.size(), 1u);
  // With no description file in UpdDescr, the offer carries NoDescriptionText.
  EXPECT_EQ(Offers[0].DescriptionLines, std::vector<std::string>{NoDescriptionText});
  WriteBytes(srv / "UpdDescr" / "UpdDescr_1.0.0.6.txt", "общая\r\nстрока 2\r\n");
  Run((srv / "Vexa_AU.cfg").string(), false, 1049);
  EXPECT_EQ(Offers[1].DescriptionLines, (std::vector<std::string>{"общая", "строка 2"}));
  // A file named by the language number wins over the plain name.
  WriteBytes(srv / "UpdDescr" / "UpdDescr_1049_1.0.0.6.txt", "по номеру\r\n");
  Run((srv / "Vexa_AU.cfg").string(), false, 1049);
  EXPECT_EQ(Offers[2].DescriptionLines, std::vector<std::string>{"по номеру"});
  // A file named by the abbreviation from Env ("RUS") wins over the number.
  WriteBytes(srv / "UpdDescr" / "UpdDescr_RUS_1.0.0.6.txt", "русский\r\n");
  Run((srv / "Vexa_AU.cfg").string(), false, 1049);
  EXPECT_EQ(Offers[3].DescriptionLines, std::vector<std::string>{"русский"});
  // With language 0 even the existing RUS file is skipped.
  Run((srv / "Vexa_AU.cfg").string(), false, 0);  // no language: only the plain name
  EXPECT_EQ(Offers[4].DescriptionLines, (std::vector<std::string>{"общая", "строка 2"}));
  EXPECT_EQ(Offers[4].CurrentVersion, "1.0.0.5");
  EXPECT_EQ(Offers[4].Description, "Новая");
  // Description files are read from the publishing side and are not copied into the program
  // folder.
  EXPECT_FALSE(fs::exists(prog / "UpdDescr_1.0.0.6.txt"));
  // A description in code page 1251, as the program's text files are, is read as such.
  WriteBytes(srv / "UpdDescr" / "UpdDescr_RUS_1.0.0.6.txt", Utf8ToCp1251("Сборка 6\r\n- быстрее\r\n"));
  Run((srv / "Vexa_AU.cfg").string(), false, 1049);
  EXPECT_EQ(Offers[5].DescriptionLines, (std::vector<std::string>{"Сборка 6", "- быстрее"}));
}

// The package lays out a new program, a file in a subfolder and the run
// lists' scripts, which log their order into the program folder.
std::string FullPackageBody() {
  // The script runs inside the update folder, so "app" is written there. Each run-list script
  // appends its name to ../order.log, which is the program folder. The C++ "\\n" reaches printf as
  // "\n" and becomes a newline in the written script.
  std::string body = "printf 'new program' > app\nmkdir -p sub\nprintf 'b' > sub/b.txt\n";
  for (const char* name : {"one", "two", "three", "after"})
    body += std::string("printf '#!/bin/sh\\necho ") + name + " >> ../order.log\\n' > " + name + ".sh\nchmod +x " +
            name + ".sh\n";
  return body;
}

// The order one, two, three, after shows that GlobalOptions ExecBefore runs before the section's
// own ExecBefore, and ExecAfter runs last. "app" has no extension, so its backup is "app.~".
// after.sh runs before DeleteAfter removes it.
void ExpectInstalled(const fs::path& prog, const TRecordingUi& ui) {
  EXPECT_EQ(ReadBytes(prog / "app"), "new program");
  EXPECT_EQ(ReadBytes(prog / "app.~"), "old program");  // the running file, kept
  EXPECT_EQ(ReadBytes(prog / "sub" / "b.txt"), "b");
  EXPECT_EQ(ReadBytes(prog / "order.log"), "one\ntwo\nthree\nafter\n");
  EXPECT_FALSE(fs::exists(prog / "data.txt"));  // DeleteBefore
  EXPECT_FALSE(fs::exists(prog / "after.sh"));  // DeleteAfter
  EXPECT_FALSE(fs::exists(prog / UpdateFolderName));
  EXPECT_FALSE(fs::exists(prog / UpdateConfigCopy));
  ASSERT_FALSE(ui.Messages.empty());
  EXPECT_EQ(ui.Messages.back(),
            "Установка обновления \"Vexa 1.0 сборка 6\" успешно выполнена.|"
            "Для завершения установки необходимо перезапустить программу!");
}

TEST_F(Update, InstallFromAFolderThenTheBackupGoesAtTheNextCheck) {
  // "missing.sh" in ExecAfter does not stop the install. The CRC is computed from a copy on disk
  // because FileCrc32Text takes a path.
  const std::string script = Package(FullPackageBody());
  WriteBytes(dir / "crc", script);
  std::string crc = FileCrc32Text(dir / "crc");
  // The checksum compares without regard to case.
  for (char& c : crc) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));  // small letters match
  Config(Standard(srv.string() + "/", crc) + "ExecBefore=three.sh\r\nDeleteAfter=after.sh\r\n",
         "ExecBefore=one.sh;;two.sh\r\nExecAfter=after.sh;missing.sh\r\nDeleteBefore=data.txt\r\n");
  EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string()), UpdateInstalled) << ui.All();
  ExpectInstalled(prog, ui);

  // The next check, now at build 6: no update, and the backup is removed.
  TUpdateEnvironment env = Env();
  env.RunningVersion = "1.0.0.6";
  EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string(), true, 0, env), UpdateNothing);
  EXPECT_FALSE(fs::exists(prog / "app.~"));
  EXPECT_EQ(ReadBytes(prog / "app"), "new program");
}

TEST_F(Update, InstallOverHttp) {
  const std::string script = Package(FullPackageBody());
  WriteBytes(dir / "crc", script);
  test::TLoopbackServer<> server;
  // The mount maps the URL prefix onto srv, so the configuration, package, signature and UpdDescr
  // are all fetched over HTTP.
  ASSERT_TRUE(server.Server.set_mount_point("/files/autoupdates", srv.string()));
  server.Start();
  const std::string base = server.Url("/files/autoupdates/");
  Config(Standard(base, FileCrc32Text(dir / "crc")) + "ExecBefore=three.sh\r\nDeleteAfter=after.sh\r\n",
         "ExecBefore=one.sh;;two.sh\r\nExecAfter=after.sh\r\nDeleteBefore=data.txt\r\n");
  WriteBytes(srv / "UpdDescr" / "UpdDescr_1.0.0.6.txt", "с сервера\r\n");
  // UpdateConfigPath is the configuration's path under the server root, inside the mounted prefix.
  EXPECT_EQ(Run(server.Url(UpdateConfigPath)), UpdateInstalled) << ui.All();
  ExpectInstalled(prog, ui);
  ASSERT_EQ(Offers.size(), 1u);
  EXPECT_EQ(Offers[0].DescriptionLines, std::vector<std::string>{"с сервера"});
}

// Each refusal leaves prog byte for byte as it was. Even with silent=true exactly one
// install-error message is shown, so silence covers only search errors.
TEST_F(Update, RefusedPackagesChangeNothing) {
  const std::string body = "printf 'new program' > app\ntouch ../package-ran\n";
  struct TCase {
    const char* Name;
    bool BadSignature;
    bool Signed;
    bool WrongCrc;
    const char* Message;
  };
  const TCase cases[] = {
      {"bad signature", true, true, false, "Подпись пакета обновления неверна: установка запрещена!"},
      {"unsigned", false, false, false, "Пакет обновления не подписан: установка запрещена!"},
      {"good signature, wrong CRC", false, true, true, "Неверная контрольная сумма скачанного файла."},
  };
  for (const TCase& c : cases) {
    const std::string script = Package(body);
    if (c.BadSignature) {
      TKey other;
      // A second key's signature over the same bytes: well formed, but not from a trusted key.
      WriteBytes(srv / "pkg.sig", other.Sign(script));
    }
    WriteBytes(dir / "crc", script);
    const std::string crc = c.WrongCrc ? "DEADBEEF" : FileCrc32Text(dir / "crc");
    Config(Standard(srv.string() + "/", crc, c.Signed));
    const auto before = Snapshot(prog);
    ui.Messages.clear();
    EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string(), true), UpdateError) << c.Name;
    EXPECT_EQ(Snapshot(prog), before) << c.Name;
    ASSERT_EQ(ui.Messages.size(), 1u) << c.Name;
    EXPECT_EQ(ui.Messages[0], std::string("Ошибка установки обновления!|") + c.Message) << c.Name;
  }
}

TEST_F(Update, APackageThatHangsIsKilled) {
  // sleep 30 far exceeds the 300 ms limit given by Env(300). The message names the package by
  // OriginalFileName, and the program stays untouched.
  const std::string script = Package("sleep 30");
  WriteBytes(dir / "crc", script);
  Config(Standard(srv.string() + "/", ""));
  const auto before = Snapshot(prog);
  EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string(), false, 0, Env(300)), UpdateError);
  EXPECT_EQ(Snapshot(prog), before);
  ASSERT_FALSE(ui.Messages.empty());
  EXPECT_EQ(ui.Messages.back(),
            "Ошибка установки обновления!|Ожидание завершения процесса (файла) \"setup.sh\" прервано в связи с "
            "превышением времени ожидания!");
}

TEST_F(Update, APackageThatFailsNamesItsExitCode) {
  // The package's own exit code is quoted in the message, and nothing is installed.
  Package("exit 3");
  Config(Standard(srv.string() + "/", ""));
  const auto before = Snapshot(prog);
  EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string()), UpdateError);
  EXPECT_EQ(Snapshot(prog), before);
  EXPECT_EQ(ui.Messages.back(), "Ошибка установки обновления!|Пакет обновления \"setup.sh\" завершился с кодом 3!");
}

TEST_F(Update, APackageLeavingNothingFails) {
  // A package that exits 0 but lays out no files is an error. The message names the update folder
  // with a "*.*" pattern.
  Package("true");
  Config(Standard(srv.string() + "/", ""));
  EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string()), UpdateError);
  EXPECT_EQ(ui.Messages.back(), "Ошибка установки обновления!|Файл \"" + (prog / UpdateFolderName / "*.*").string() +
                                    "\" не найден!");
}

// ---- What the configuration may make the install do ---------------------------------

TEST_F(Update, UnsignedOrMisSignedConfigurationsAreRefused) {
  // The package and configuration are valid. genuine keeps the signed bytes so each case can
  // republish them before tampering.
  Package("printf 'new program' > app\ntouch ../package-ran\n");
  Config(Standard(srv.string() + "/", ""));
  const std::string genuine = ReadBytes(srv / "Vexa_AU.cfg");
  TKey other;
  const struct {
    const char* Name;
    std::function<void()> Arrange;
    const char* Cause;
  } cases[] = {
      {"no signature", [&] { fs::remove(srv / "Vexa_AU.cfg.sig"); },
       "Конфигурация обновлений не подписана: обновление запрещено!"},
      {"signed by an untrusted key", [&] { Publish(genuine, &other); },
       "Подпись конфигурации обновлений неверна: обновление запрещено!"},
      {"changed after signing",
       [&] {
         Publish(genuine);
         // Re-signs the original bytes and then appends a section, so the stored signature no
         // longer covers the file.
         WriteBytes(srv / "Vexa_AU.cfg", genuine + "[GlobalOptions]\r\nDeleteBefore=data.txt\r\n");
       },
       "Подпись конфигурации обновлений неверна: обновление запрещено!"},
      {"garbage signature", [&] { WriteBytes(srv / "Vexa_AU.cfg.sig", std::string(64, 'x')); },
       "Подпись конфигурации обновлений неверна: обновление запрещено!"},
  };
  for (const auto& c : cases) {
    // Republishing first undoes the previous case's change, so the cases stay independent.
    Publish(genuine);
    c.Arrange();
    const auto before = Snapshot(prog);
    ui.Messages.clear();
    Offers.clear();
    EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string()), UpdateError) << c.Name;
    // A refused configuration is rejected before any offer is made, and the package never runs.
    EXPECT_TRUE(Offers.empty()) << c.Name;
    ASSERT_EQ(ui.Messages.size(), 1u) << c.Name;
    EXPECT_EQ(ui.Messages[0].rfind(std::string("Ошибка поиска обновлений!|") + c.Cause, 0), 0u)
        << c.Name << ": " << ui.Messages[0];
    EXPECT_EQ(Snapshot(prog), before) << c.Name;
    EXPECT_FALSE(fs::exists(dir / "package-ran")) << c.Name;
  }
}

// An old genuine package (signed by the right key) served under a newer
// signed configuration, or a signed configuration that names no package
// hash: refused, the old program stays.
TEST_F(Update, AnOldGenuinePackageCannotPassAsNew) {
  // The old package and its genuine signature are kept. The second Package call makes pkg.upd the
  // new one, so Standard records the new package's SHA-256.
  const std::string oldScript = Package("printf 'older program' > app\n");
  const std::string oldSignature = ReadBytes(srv / "pkg.sig");
  Package("printf 'new program' > app\n");
  const struct {
    const char* Name;
    std::string Section;
    const char* Cause;
  } cases[] = {
      {"replayed package", Standard(srv.string() + "/", ""),
       "Пакет обновления не тот, что назван в конфигурации обновлений (SHA-256): установка запрещена!"},
      {"no Sha256", "VerId=1.0.0.9\r\nDownloadUrl=" + (srv / "pkg.upd").string() + "\r\nSignatureUrl=" +
                        (srv / "pkg.sig").string() + "\r\nOriginalFileName=setup.sh\r\n",
       "Конфигурация обновлений не содержит SHA-256 пакета (ключ Sha256): установка запрещена!"},
  };
  for (const auto& c : cases) {
    Config(c.Section);
    // The server hands out the old package with its genuine signature.
    WriteBytes(srv / "pkg.upd", oldScript);
    WriteBytes(srv / "pkg.sig", oldSignature);
    ui.Messages.clear();
    EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string()), UpdateError) << c.Name;
    EXPECT_EQ(ReadBytes(prog / "app"), "old program") << c.Name;
    ASSERT_FALSE(ui.Messages.empty()) << c.Name;
    EXPECT_EQ(ui.Messages.back(), std::string("Ошибка установки обновления!|") + c.Cause) << c.Name;
  }
}

// Every name leading out of the program folder or the update folder makes the
// whole update refused before anything is touched (the package does not run).
TEST_F(Update, NamesLeadingOutAreRefusedBeforeAnythingIsTouched) {
  // Victim files outside prog, an executable x that leaves an x-ran marker next to itself, and
  // prog/link pointing to a folder outside.
  WriteBytes(dir / "victim.txt", "keep me");
  WriteBytes(dir / "x", "#!/bin/sh\ntouch \"$(dirname \"$0\")/x-ran\"\n");
  fs::permissions(dir / "x", fs::perms::owner_all, fs::perm_options::add);
  fs::create_directories(dir / "outside");
  WriteBytes(dir / "outside" / "victim.txt", "keep me too");
  fs::create_directory_symlink(dir / "outside", prog / "link");
  // The update folder lies inside prog, so ../../package-ran lands in dir and shows that the
  // package ran. out.sh is a link the package makes to x outside.
  const std::string body = "touch ../../package-ran\nprintf 'new program' > app\nln -s " + (dir / "x").string() +
                           " out.sh\n";
  const std::string victim = (dir / "victim.txt").string();
  const struct {
    const char* Name;
    std::string Section;
    std::string Global;
    bool PackageMayRun;  // the names inside the update folder are known only after it ran
  } cases[] = {
      {"DeleteBefore ..", "DeleteBefore=../victim.txt\r\n", "", false},
      {"DeleteAfter absolute", "DeleteAfter=" + victim + "\r\n", "", false},
      {"GlobalOptions DeleteBefore ..", "", "DeleteBefore=a.txt;../victim.txt\r\n", false},
      {"GlobalOptions DeleteAfter absolute", "", "DeleteAfter=" + victim + "\r\n", false},
      {"DeleteBefore through a link", "DeleteBefore=link/victim.txt\r\n", "", false},
      {"ExecBefore ..", "ExecBefore=../../x\r\n", "", false},
      {"ExecAfter absolute", "ExecAfter=" + (dir / "x").string() + "\r\n", "", false},
      {"GlobalOptions ExecBefore ..", "", "ExecBefore=../../x\r\n", false},
      {"ExecBefore through a link made by the package", "ExecBefore=out.sh\r\n", "", true},
  };
  for (const auto& c : cases) {
    Package(body);
    Config(Standard(srv.string() + "/", "") + c.Section, c.Global);
    const auto before = Snapshot(prog);
    ui.Messages.clear();
    EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string()), UpdateError) << c.Name;
    EXPECT_EQ(Snapshot(prog), before) << c.Name;
    EXPECT_EQ(ReadBytes(dir / "victim.txt"), "keep me") << c.Name;
    EXPECT_EQ(ReadBytes(dir / "outside" / "victim.txt"), "keep me too") << c.Name;
    EXPECT_FALSE(fs::exists(dir / "x-ran")) << c.Name;
    // Only the last case may run the package, because its bad name exists only after the run.
    if (!c.PackageMayRun) {
      EXPECT_FALSE(fs::exists(dir / "package-ran")) << c.Name;
    }
    // Clears the marker so the next case starts clean.
    fs::remove(dir / "package-ran");
    ASSERT_FALSE(ui.Messages.empty()) << c.Name;
    EXPECT_EQ(ui.Messages.back().rfind("Ошибка установки обновления!|Недопустимое имя файла в конфигурации обновлений", 0),
              0u)
        << c.Name << ": " << ui.Messages.back();
  }
  // OriginalFileName is the package's own name in the update folder: a plain name only.
  for (const std::string& name : std::vector<std::string>{"../../victim.txt", "sub/setup.sh", victim}) {
    Package(body);
    std::string section = Standard(srv.string() + "/", "");
    // "setup.sh" appears once in the record, in OriginalFileName, and is 8 characters long.
    section.replace(section.find("setup.sh"), 8, name);
    Config(section);
    EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string()), UpdateError) << name;
    EXPECT_EQ(ReadBytes(dir / "victim.txt"), "keep me") << name;
    EXPECT_FALSE(fs::exists(dir / "package-ran")) << name;
  }
  TUpdateInfo fine;
  fine.VerId = "1.0.0.6";
  fine.OriginalFileName = "setup.sh";
  // Names in subfolders and "./c" are accepted, with spaces around names ignored.
  fine.DeleteBefore = "a.txt; sub/b.txt ;./c";
  EXPECT_NO_THROW(CheckUpdateNames(fine));
  // Rejected: "..", ".", a path climbing out, an absolute path and a name with a control
  // character.
  for (const char* bad : {"..", ".", "a/../../b", "/etc/passwd", "a\x1b.txt"}) {
    TUpdateInfo info = fine;
    info.ExecAfter = bad;
    EXPECT_THROW(CheckUpdateNames(info), EVexaError) << bad;
  }
  TUpdateInfo version = fine;
  // VerId is checked too; it is part of description file names such as UpdDescr_1.0.0.6.txt.
  version.VerId = "1.0.0.6/../../x";
  EXPECT_THROW(CheckUpdateNames(version), EVexaError);
}

TEST_F(Update, SizeLimitsAndDeadlines) {
  // A configuration above its limit.
  Package("printf 'new program' > app\n");
  // The configuration grows past 4096 bytes through a 5000-byte Description, and the message
  // quotes the limit.
  Config(Standard(srv.string() + "/", "") + "Description=" + std::string(5000, 'x') + "\r\n");
  TUpdateEnvironment env = Env();
  env.MaxConfigBytes = 4096;
  ui.Messages.clear();
  EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string(), false, 0, env), UpdateError);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_NE(ui.Messages[0].find("больше допустимых 4096 байт"), std::string::npos) << ui.Messages[0];

  // A package above its limit over HTTP: fetched once, not three times.
  test::TLoopbackServer<> server;
  // Counted from the server thread, hence atomic.
  std::atomic<int> packageRequests{0};
  const std::string big = "#!/bin/sh\nexit 0\n" + std::string(20000, '#');
  server.Server.Get("/pkg.upd", [&](const httplib::Request&, httplib::Response& res) {
    ++packageRequests;
    res.set_content(big, "application/octet-stream");
  });
  // A configuration sent a byte every 100 ms.
  server.Server.Get("/slow.cfg", [](const httplib::Request&, httplib::Response& res) {
    // Never finishes on its own: one byte every 100 ms, so only the fetch deadline ends it.
    res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return sink.write("#", 1);
    });
  });
  server.Start();
  // Standard then hashes the big package, so the record matches the bytes served at /pkg.upd. The
  // configuration itself is still read from the folder.
  WriteBytes(srv / "pkg.upd", big);
  WriteBytes(srv / "pkg.sig", key.Sign(big));
  Config(Standard(server.Url("/"), ""));
  env = Env();
  env.MaxPackageBytes = 10000;
  ui.Messages.clear();
  const auto before = Snapshot(prog);
  EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string(), false, 0, env), UpdateError);
  // A reply over MaxPackageBytes is not retried.
  EXPECT_EQ(packageRequests.load(), 1);
  EXPECT_EQ(Snapshot(prog), before);
  ASSERT_FALSE(ui.Messages.empty());
  EXPECT_EQ(ui.Messages.back(), "Ошибка установки обновления!|The reply is larger than 10000 bytes");

  env = Env();
  env.FetchTimeoutMs = 1000;
  ui.Messages.clear();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(server.Url("/slow.cfg"), false, 0, env), UpdateError);
  // The deadline bounds the whole fetch, not the pause between bytes, so the run ends well within
  // 5 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_NE(ui.Messages[0].find("deadline (1000 milliseconds)"), std::string::npos) << ui.Messages[0];
}

// Texts of the server reach the user with their control characters as text.
TEST_F(Update, ControlCharactersOfTheDescriptionAreShownAsText) {
  Accept = false;
  // An ESC-started sequence and a BEL inside Description.
  Config("VerId=1.0.0.6\r\nDescription=Vexa\x1b]0;owned\x07 6\r\nDownloadUrl=x\r\n");
  WriteBytes(srv / "UpdDescr" / "UpdDescr_1.0.0.6.txt", "one\x1b[2J\tdone\r\nbell\x07\x7f\xc2\x9b\r\n");
  EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string()), UpdateNothing);
  ASSERT_EQ(Offers.size(), 1u);
  EXPECT_EQ(Offers[0].Description, "Vexa\\x1B]0;owned\\x07 6");
  EXPECT_EQ(Offers[0].DescriptionLines, (std::vector<std::string>{"one\\x1B[2J\tdone", "bell\\x07\\x7F\\u009B"}));
  EXPECT_EQ(VisibleText("a\tb\r\n"), "a\\x09b\\x0D\\x0A");
  EXPECT_EQ(VisibleText("Новая версия"), "Новая версия");
}

// A self-signed server is reached with its certificate as CaFile, and refused without it.
TEST_F(Update, CertificatePolicyIsHonoured) {
  const test::TSelfSigned cert = test::MakeSelfSigned(dir.Path());
  test::TLoopbackServer<httplib::SSLServer> server(cert.Cert.c_str(), cert.Key.c_str());
  ASSERT_TRUE(server.Server.set_mount_point("/files/autoupdates", srv.string()));
  server.Start();
  const std::string base = server.Url("/files/autoupdates/");
  const std::string script = Package(FullPackageBody());
  Config(Standard(base, ""));
  TUpdateEnvironment env = Env();
  ui.Messages.clear();
  // Without a CaFile the self-signed certificate is refused, with "certificate" in the message.
  EXPECT_EQ(Run(server.Url(UpdateConfigPath), false, 0, env), UpdateError);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_NE(ui.Messages[0].find("certificate"), std::string::npos) << ui.Messages[0];
  // Trusting that certificate file makes the same run install.
  env.Tls.CaFile = cert.Cert;
  ui.Messages.clear();
  EXPECT_EQ(Run(server.Url(UpdateConfigPath), false, 0, env), UpdateInstalled) << ui.All();
  EXPECT_EQ(ReadBytes(prog / "app"), "new program");
}

// The state letter follows the last ')' and one space, because the command name may hold
// parentheses. A zombie ('Z') counts as dead, since a killed but unreaped child stays one. A
// missing /proc entry means dead.
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

// Polls every 20 ms and checks once more at the deadline.
bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (!Alive(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return !Alive(pid);
}

// A killed install left its update folder and a process working in it: the
// next check removes both.
TEST_F(Update, TheNextCheckCleansWhatAKilledInstallLeft) {
  // Simulates a killed install: a leftover update folder with a large file, and a process whose
  // working folder is inside it.
  const fs::path u = prog / UpdateFolderName;
  fs::create_directories(u / "sub");
  WriteBytes(u / "sub" / "big.bin", std::string(100000, 'x'));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setpgid(0, 0);
    // _exit avoids running the test's exit handlers in the forked copy.
    if (::chdir(u.c_str()) == 0) ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
    ::_exit(1);
  }
  // Gives the child time to reach its exec before the check runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(Alive(child));
  // The same build as running, so only the cleanup is exercised.
  Config("VerId=1.0.0.5\r\n");
  EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string(), true), UpdateNothing) << ui.All();
  EXPECT_FALSE(fs::exists(u));
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  pid_t reaped = 0;
  while ((reaped = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Reaps with a 5 s bound and falls back to killing, so no child outlives the test.
  if (reaped == 0) ::kill(child, SIGKILL), ::waitpid(child, &status, 0);
  EXPECT_EQ(reaped, child);
  // The cleanup ended the leftover process with SIGKILL.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  // A link in its place is removed, and what runs where it points is left alone.
  fs::create_directories(dir / "elsewhere");
  // The update folder's name is now a link to a folder outside, with a process working there.
  fs::create_directory_symlink(dir / "elsewhere", u);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    if (::chdir((dir / "elsewhere").c_str()) == 0) ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
    ::_exit(1);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Run((srv / "Vexa_AU.cfg").string(), true), UpdateNothing) << ui.All();
  // symlink_status looks at the link itself: the link is gone, while its target and the process in
  // it remain.
  EXPECT_FALSE(fs::exists(fs::symlink_status(u)));
  EXPECT_TRUE(fs::is_directory(dir / "elsewhere"));
  EXPECT_TRUE(Alive(other));
  ::kill(other, SIGKILL);
  ::waitpid(other, &status, 0);
}

// The package's whole process group ends with it: at the time limit, and
// when it exits leaving something behind.
TEST_F(Update, ThePackagesProcessGroupIsKilled) {
  // The package starts a background sleep and records its pid. With hang the script also outlives
  // the 500 ms limit; without it the script exits, leaving the sleep. In both cases the background
  // process must end within 3 s.
  const std::string pidFile = (dir / "bg.pid").string();
  for (const bool hang : {true, false}) {
    fs::remove(pidFile);
    Package("sleep 30 &\necho $! > " + pidFile + "\nprintf 'new program' > app\n" + (hang ? "sleep 30\n" : ""));
    Config(Standard(srv.string() + "/", ""));
    ui.Messages.clear();
    Run((srv / "Vexa_AU.cfg").string(), true, 0, Env(500));
    ASSERT_TRUE(fs::exists(pidFile)) << hang << ui.All();
    const pid_t background = static_cast<pid_t>(std::stol(ReadBytes(pidFile)));
    EXPECT_TRUE(EndsWithin(background, std::chrono::seconds(3))) << "hang " << hang;
    // Cleanup only, so a surviving process does not outlast the test.
    if (Alive(background)) ::kill(background, SIGKILL);
    // Puts back the old install before the next pass.
    fs::remove(prog / "app.~");
    WriteBytes(prog / "app", "old program");
  }
}

// A program folder the user cannot write is an installed copy: the check says
// so before fetching anything, instead of failing with "Permission denied".
TEST_F(Update, AReadOnlyProgramFolderIsNamedAtTheCheck) {
  Package("printf 'new program' > app\n");
  Config(Standard(srv.string() + "/", ""));
  // The child may run as uid 65534, so the temp folder, srv and its files are opened for others to
  // read. prog loses all write bits.
  fs::permissions(dir.Path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  for (const fs::path& p : {srv, srv / "UpdDescr"})
    fs::permissions(p, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  for (const auto& e : fs::directory_iterator(srv))
    fs::permissions(e.path(), fs::perms::others_read, fs::perm_options::add);
  fs::permissions(prog, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // As root every folder is writable: the check then runs as nobody.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is dropped before the user, because a non-root process can no longer change its
    // group.
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
    TRecordingUi quiet;
    TUpdater updater(Env(), quiet);
    const int result = updater.CheckForUpdates((srv / "Vexa_AU.cfg").string(), false, 0,
                                               [](const TUpdateOffer&) { return true; });
    const bool said = quiet.Messages.size() == 1 &&
                      quiet.Messages[0] == "Программа установлена в системную папку и обновляется системным "
                                           "менеджером пакетов!|" + prog.string();
    ::_exit(result * 10 + (said ? 1 : 0));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Restores write access before any ASSERT can return, so the temp folder can be removed.
  fs::permissions(prog, fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), UpdateNothing * 10 + 1);
  EXPECT_EQ(ReadBytes(prog / "app"), "old program");
  // The check stops before fetching, so no configuration copy is written.
  EXPECT_FALSE(fs::exists(prog / UpdateConfigCopy));
}

}  // namespace
}  // namespace vexa
