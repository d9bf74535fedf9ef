// install_test.cpp - the installed game: the layout of an install staged under DESTDIR, the
// launcher run from elsewhere with a home of its own, and the desktop files' validators.
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char *kAppId = "net.drosvane.drosvane3d";
const char *kDataFiles[] = {"audiohed.av4", "audiot.av4", "gamemaps.av4", "maphead.av4",
                            "vgadict.av4",  "vgagraph.av4", "vgahead.av4", "vswap.av4"};
const int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// One install per test program, staged under DESTDIR with the prefix /usr. It runs the
// install script of dist/ (where every install rule lives) rather than `cmake --install`,
// which would rewrite the build's install manifest behind a developer's back.
class Installed : public ::testing::Test
{
protected:
    static inline std::string root;      // the DESTDIR

    static void SetUpTestSuite()
    {
        root = MakeTempDir("install");
        ProgramResult r = RunProgram(DROS_CMAKE_COMMAND,
                                     {"-DCMAKE_INSTALL_PREFIX=/usr",
                                      "-P", std::string(DROS_BINARY_DIR) + "/dist/cmake_install.cmake"},
                                     DROS_BINARY_DIR, 60, {{"DESTDIR", root}});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    static void TearDownTestSuite() { fs::remove_all(root); }

    static fs::path Usr(const std::string &rel) { return fs::path(root) / "usr" / rel; }
    static std::string Launcher() { return Usr("games/drosvane3d").string(); }
    static fs::path DataDir() { return Usr("share/games/drosvane3d"); }
};

// Width and height from a PNG's header (0, 0 when it is none).
std::pair<uint32_t, uint32_t> PngSize(const fs::path &path)
{
    std::ifstream f(path, std::ios::binary);
    unsigned char h[24] = {};
    if (!f.read(reinterpret_cast<char *>(h), sizeof h) || std::string((char *)h + 1, 3) != "PNG" ||
        std::string((char *)h + 12, 4) != "IHDR")
        return {0, 0};
    auto be = [&](int at) { return (uint32_t)h[at] << 24 | h[at + 1] << 16 | h[at + 2] << 8 | h[at + 3]; };
    return {be(16), be(20)};
}

bool Executable(const fs::path &p)
{
    return (fs::status(p).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

std::vector<std::string> Entries(const fs::path &dir)
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Installed, LaysOutTheGamesLayout)
{
    std::set<std::string> want = {
        "usr/games/drosvane3d",
        "usr/lib/games/drosvane3d/dros4sdl",
        std::string("usr/share/applications/") + kAppId + ".desktop",
        std::string("usr/share/metainfo/") + kAppId + ".metainfo.xml",
        "usr/share/man/man6/drosvane3d.6.gz",
        "usr/share/doc/drosvane3d/copyright",
        "usr/share/doc/drosvane3d/changelog.gz",
        "usr/share/doc/drosvane3d/README.md",
    };
    for (const char *f : kDataFiles)
        want.insert(std::string("usr/share/games/drosvane3d/") + f);
    for (int s : kIconSizes)
        want.insert("usr/share/icons/hicolor/" + std::to_string(s) + "x" + std::to_string(s) + "/apps/drosvane3d.png");
    std::set<std::string> got;
    for (const auto &e : fs::recursive_directory_iterator(root))
        if (!e.is_directory())
            got.insert(fs::relative(e.path(), root).string());
    EXPECT_EQ(got, want);

    EXPECT_TRUE(Executable(Launcher()));
    EXPECT_TRUE(Executable(Usr("lib/games/drosvane3d/dros4sdl")));
    for (const char *f : kDataFiles)
        EXPECT_EQ(fs::file_size(DataDir() / f), fs::file_size(fs::path(DROS_BINARY_DIR) / "data" / f)) << f;
    for (int s : kIconSizes)
    {
        std::string dir = std::to_string(s) + "x" + std::to_string(s);
        EXPECT_EQ(PngSize(Usr("share/icons/hicolor/" + dir + "/apps/drosvane3d.png")),
                  std::make_pair((uint32_t)s, (uint32_t)s)) << dir;
    }
    // The menu entry names the launcher where it runs, not where it was staged.
    std::string desktop = ReadTextFile(Usr(std::string("share/applications/") + kAppId + ".desktop"));
    EXPECT_NE(desktop.find("\nExec=/usr/games/drosvane3d\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nIcon=drosvane3d\n"), std::string::npos) << desktop;
}

TEST_F(Installed, LauncherPlaysInAHomeOfItsOwn)
{
    std::string home = MakeTempDir("install-home"), elsewhere = MakeTempDir("install-cwd");
    ProgramResult r = RunProgramUntilOpen(Launcher(), {"--nowait"}, elsewhere, "gamemaps.av4", 120,
                                          {{"HOME", home}, {"XDG_DATA_HOME", ""}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    fs::path own = fs::path(home) / ".local/share/drosvane3d";
    std::vector<std::string> want(std::begin(kDataFiles), std::end(kDataFiles));
    want.push_back("cfgsdl.av4");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Entries(own), want);
    for (const char *f : kDataFiles)
    {
        ASSERT_TRUE(fs::is_symlink(own / f)) << f;
        EXPECT_EQ(fs::canonical(own / f), fs::canonical(DataDir() / f)) << f;
    }
    // The configuration written by the game's normal quit, in the home.
    EXPECT_FALSE(fs::is_symlink(own / "cfgsdl.av4"));
    EXPECT_EQ(fs::file_size(own / "cfgsdl.av4"), 724u);
    EXPECT_TRUE(Entries(elsewhere).empty());     // nothing left where it was started

    // The player's own --configdir wins, and a relative one is meant from where the
    // launcher was started (a name with a space goes through whole).
    fs::remove(own / "cfgsdl.av4");
    r = RunProgramUntilOpen(Launcher(), {"--nowait", "--configdir", "my saves"}, elsewhere, "gamemaps.av4", 120,
                            {{"HOME", home}, {"XDG_DATA_HOME", ""}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(fs::file_size(fs::path(elsewhere) / "my saves" / "cfgsdl.av4"), 724u);
    EXPECT_FALSE(fs::exists(own / "cfgsdl.av4"));
    fs::remove_all(home);
    fs::remove_all(elsewhere);
}

TEST_F(Installed, LauncherFollowsTheInstalledDataFiles)
{
    // XDG_DATA_HOME names the base of the home; --help shows every option goes to the game.
    std::string xdg = MakeTempDir("install-xdg"), elsewhere = MakeTempDir("install-cwd");
    fs::path own = fs::path(xdg) / "drosvane3d";
    fs::create_directories(own);
    fs::create_symlink(DataDir() / "gone.av4", own / "gone.av4");    // a file an upgrade removed
    fs::create_symlink("/nowhere/mine.av4", own / "mine.av4");          // the player's, left alone
    fs::create_symlink("/old/place/drosvane3d/maphead.av4", own / "maphead.av4");   // a moved install
    WriteTextFile(own, "savdgam0.av4", "a saved game");
    WriteTextFile(own, "vgadict.av4", "the player's own");              // played instead
    WriteTextFile(xdg, "my-vgahead.av4", "the player's own header");
    fs::create_symlink(fs::path(xdg) / "my-vgahead.av4", own / "vgahead.av4");
    WriteTextFile(DataDir(), "added.av4", "a file an upgrade added");
    std::vector<std::pair<std::string, std::string>> env = {{"HOME", "/nonexistent"}, {"XDG_DATA_HOME", xdg}};

    ProgramResult r = RunProgram(Launcher(), {"--help"}, elsewhere, 30, env);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Usage: Dros4SDL [options]"), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(fs::is_symlink(own / "gone.av4"));
    EXPECT_TRUE(fs::is_symlink(own / "mine.av4"));
    EXPECT_EQ(ReadTextFile(own / "savdgam0.av4"), "a saved game");
    EXPECT_EQ(ReadTextFile(own / "vgadict.av4"), "the player's own");
    EXPECT_EQ(ReadTextFile(own / "vgahead.av4"), "the player's own header");
    EXPECT_EQ(ReadTextFile(own / "added.av4"), "a file an upgrade added");
    EXPECT_TRUE(fs::is_symlink(own / "vswap.av4"));
    EXPECT_EQ(fs::read_symlink(own / "maphead.av4"), fs::canonical(DataDir()) / "maphead.av4");

    fs::remove(DataDir() / "added.av4");
    r = RunProgram(Launcher(), {"--help"}, elsewhere, 30, env);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::is_symlink(own / "added.av4"));
    EXPECT_TRUE(fs::is_symlink(own / "vswap.av4"));

    // A relative XDG_DATA_HOME is ignored for the default under HOME.
    std::string home = MakeTempDir("install-home");
    r = RunProgram(Launcher(), {"--help"}, elsewhere, 30, {{"HOME", home}, {"XDG_DATA_HOME", "rel"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(fs::is_symlink(fs::path(home) / ".local/share/drosvane3d/vswap.av4"));
    EXPECT_TRUE(Entries(elsewhere).empty());
    fs::remove_all(xdg);
    fs::remove_all(home);
    fs::remove_all(elsewhere);
}

// The validator's run, or an empty optional when it is not installed.
bool Have(const char *tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(Installed, DesktopEntryPassesItsValidator)
{
    if (!Have("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/install-deps brings it)";
    std::string path = Usr(std::string("share/applications/") + kAppId + ".desktop").string();
    ProgramResult r = RunProgram("/bin/sh", {"-c", "desktop-file-validate \"$0\"", path}, "/", 30);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "");       // not even a hint
}

TEST_F(Installed, MetainfoPassesItsValidatorAndNamesTheScreenshots)
{
    std::string path = Usr(std::string("share/metainfo/") + kAppId + ".metainfo.xml").string();
    // Every screenshot named is a file of dist/screenshots/.
    std::string xml = ReadTextFile(path);
    int images = 0;
    for (size_t at = xml.find("<image>"); at != std::string::npos; at = xml.find("<image>", at + 1), images++)
    {
        size_t end = xml.find("</image>", at);
        std::string url = xml.substr(at + 7, end - at - 7);
        std::string file = url.substr(url.rfind('/') + 1);
        EXPECT_TRUE(fs::is_regular_file(fs::path(DROS_SOURCE_DIR) / "dist/screenshots" / file)) << url;
    }
    EXPECT_GE(images, 1);
    if (!Have("appstreamcli"))
        GTEST_SKIP() << "appstreamcli is not installed (scripts/install-deps brings it)";
    ProgramResult r = RunProgram("/bin/sh", {"-c", "appstreamcli validate --no-net --pedantic \"$0\"", path}, "/", 60);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Validation was successful."), std::string::npos) << r.out << r.err;
}

TEST_F(Installed, ManPageNamesEveryOptionOfTheHelp)
{
    // The page source against the program's help: every option the help lists.
    std::string page = ReadTextFile(std::string(DROS_SOURCE_DIR) + "/dist/drosvane3d.6");
    ProgramResult help = RunGame({"--help"}, "/", 30);
    int options = 0;
    for (size_t at = help.out.find("\n --"); at != std::string::npos; at = help.out.find("\n --", at + 1), options++)
    {
        size_t end = help.out.find_first_of(" [", at + 4);
        std::string option = help.out.substr(at + 2, end - at - 2);
        std::string roff;
        for (char c : option)
            roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(roff), std::string::npos) << option;
    }
    EXPECT_GE(options, 17);
    if (!Have("man"))
        GTEST_SKIP() << "man is not installed";
    ProgramResult r = RunProgram("/bin/sh",
                                 {"-c", "LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \"$0\" >/dev/null",
                                  Usr("share/man/man6/drosvane3d.6.gz").string()}, "/", 30);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

} // namespace
