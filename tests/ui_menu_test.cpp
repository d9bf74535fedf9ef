// ui_menu_test.cpp - the control panel driven by scripted keys: moving
// through the main menu (wrap-around, disabled items, letter jumps, going
// back), the yes/no dialog, and rebinding keys and buttons.
#include "render_fixture.h"

#include "frame/dr_config.h"
#include "frame/dr_save.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "input/kt_in.h"
#include "support/run_program.h"
#include "ui/dr_menu.h"
#include "ui/kt_us_1.h"

#include <array>

namespace {

using namespace render_fixture;

// The action each item ran, by item number.
int lastaction = -1;
template <int N> int Record(int)
{
    lastaction = N;
    return 0;
}

class MenuTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetMode(320, 200, 19);
        LoadDataSet(MakeDataSet({MakeMap(0, {"AAA", "A.A", "AAA"})}));
        WindowX = WindowY = 0;
        WindowW = 320;
        WindowH = 200;
    }

    std::string dir;
    void SetUp() override { dir = MakeTempDir("menu"); }

    // Presses the keys one after the other (a frame down, a frame up, a
    // frame apart); an Escape at the end stops a menu that went wrong.
    void Press(std::initializer_list<int> keys, bool escapeAfter = true)
    {
        const std::string path = dir + "/keys.txt";
        FILE *f = fopen(path.c_str(), "w");
        int frame = 2;
        for (int key : keys)
        {
            fprintf(f, "%d down %d\n%d up %d\n", frame, key, frame + 1, key);
            frame += 3;
        }
        if (escapeAfter)
            for (int i = 0; i < 3; i++, frame += 3)
                fprintf(f, "%d down 27\n%d up 27\n", frame, frame + 1);
        fclose(f);
        IN_ClearKeysDown();
        IN_LoadEventScript(path.c_str());
    }
};

TEST_F(MenuTest, MainMenuMovesJumpsAndGoesBack)
{
    CP_itemtype items[NUM_MAIN_ITEMS];
    memcpy(items, MainMenu, sizeof(items));
    int (*const actions[NUM_MAIN_ITEMS])(int) = {Record<0>, Record<1>, Record<2>, Record<3>, Record<4>,
                                                 Record<5>, Record<6>, Record<7>, nullptr};
    for (int i = 0; i < NUM_MAIN_ITEMS; i++)
        items[i].action = actions[i];
    items[mi_savegame].status = 0;               // no game in progress

    constexpr int Up = SDLK_UP, Down = SDLK_DOWN, Ret = SDLK_RETURN, Esc = SDLK_ESCAPE;
    struct Case
    {
        const char *what;
        int start;
        std::initializer_list<int> keys;
        int result, action;
    };
    const Case cases[] = {
        {"choose at once", 0, {Ret}, 0, 0},
        {"one down", 0, {Down, Ret}, 1, 1},
        {"space chooses", 2, {SDLK_SPACE}, 2, 2},
        {"up from the top wraps to the last", 0, {Up, Ret}, 8, -1},
        {"down from the last wraps to the top", 8, {Down, Ret}, 0, 0},
        {"down skips the disabled item", 3, {Down, Ret}, 5, 5},
        {"up skips it too", 5, {Up, Ret}, 3, 3},
        {"four down", 0, {Down, Down, Down, Down, Ret}, 5, 5},
        {"Q jumps to Quit", 0, {SDLK_q, Ret}, 8, -1},
        {"L jumps to Load Game", 6, {SDLK_l, Ret}, 3, 3},
        {"C twice: Control, then Change View", 0, {SDLK_c, SDLK_c, Ret}, 5, 5},
        {"C from the last C wraps to the first", 5, {SDLK_c, Ret}, 2, 2},
        {"S skips the disabled Save Game", 0, {SDLK_s, Ret}, 1, 1},
        {"a letter no item starts with", 1, {SDLK_z, Ret}, 1, 1},
        {"escape goes back", 3, {Esc}, -1, -1},
        {"escape after moving", 0, {Down, Down, Esc}, -1, -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        MainItems.selected = (int16_t)c.start;
        lastaction = -1;
        Press(c.keys);
        EXPECT_EQ(HandleMenu(&MainItems, items, nullptr), c.result);
        EXPECT_EQ(lastaction, c.action);
        if (c.result >= 0)
        {
            EXPECT_EQ(MainItems.selected, c.result);       // the menu reopens there
        }
    }

    // Alt is the keyboard's second button: held, it does not leave a menu.
    {
        const std::string path = dir + "/alt.txt";
        FILE *f = fopen(path.c_str(), "w");
        fprintf(f, "2 down %d\n5 down %d\n6 up %d\n9 down %d\n10 up %d\n12 up %d\n", SDLK_LALT, Down, Down,
                Ret, Ret, SDLK_LALT);
        fprintf(f, "15 down 27\n16 up 27\n");
        fclose(f);
        IN_ClearKeysDown();
        IN_LoadEventScript(path.c_str());
        MainItems.selected = 0;
        EXPECT_EQ(HandleMenu(&MainItems, items, nullptr), 1);
    }
    MainItems.selected = 0;
}

TEST_F(MenuTest, ConfirmTakesYesNoAndEscape)
{
    const std::pair<int, int> cases[] = {{SDLK_y, 1}, {SDLK_n, 0}, {SDLK_ESCAPE, 0}};
    for (auto [key, want] : cases)
    {
        SCOPED_TRACE(key);
        Press({key}, false);
        EXPECT_EQ(Confirm("Really?"), want);
    }
}

TEST_F(MenuTest, KeysAreBoundInTheirColumns)
{
    int32_t keys[NUMBUTTONS], dirs[4];
    memcpy(keys, buttonscan, sizeof(keys));
    memcpy(dirs, dirscan, sizeof(dirs));

    // Run takes K; one column east, Open takes U; then a binding is started
    // and Escape keeps the old key of that column.
    constexpr int Ret = SDLK_RETURN;
    Press({Ret, SDLK_k, SDLK_RIGHT, Ret, SDLK_u, SDLK_RIGHT, Ret, SDLK_ESCAPE});
    DefineKeyBtns();
    EXPECT_EQ(buttonscan[bt_run], SDLK_k);
    EXPECT_EQ(buttonscan[bt_use], SDLK_u);
    EXPECT_EQ(buttonscan[bt_attack], keys[bt_attack]);
    EXPECT_EQ(buttonscan[bt_strafe], keys[bt_strafe]);

    // A key may do two things: the movement row does not look at the others.
    Press({Ret, SDLK_k});                       // "Left" is the first column
    DefineKeyMove();
    EXPECT_EQ(dirscan[di_west], SDLK_k);
    EXPECT_EQ(dirscan[di_north], dirs[di_north]);

    // The bindings are what the configuration stores.
    std::array<byte, CONFIG_SIZE> record;
    EncodeConfig(record);
    EXPECT_EQ(record[500 + 4 * bt_run], SDLK_k);
    EXPECT_EQ(record[484 + 4 * di_west], SDLK_k);

    memcpy(buttonscan, keys, sizeof(keys));
    memcpy(dirscan, dirs, sizeof(dirs));
}

TEST_F(MenuTest, MouseAndJoystickButtonsMoveTheirAction)
{
    struct Case
    {
        const char *what;
        std::array<int32_t, 4> before;
        int button;
        int32_t action;
        std::array<int32_t, 4> after;
    };
    const Case cases[] = {
        // From the defaults, fire on the right button: the left one loses
        // fire and strafe is on no button any more.
        {"fire to the right button", {0, 1, 3, -1}, 1, bt_attack, {-1, 0, 3, -1}},
        {"the same button again", {0, 1, 3, -1}, 0, bt_attack, {0, 1, 3, -1}},
        {"an action on no button yet", {0, 1, 3, -1}, 2, bt_run, {0, 1, 2, -1}},
        {"joystick open to button 3", {0, 1, 3, 2}, 3, bt_use, {0, 1, -1, 3}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::array<int32_t, 4> table = c.before;
        BindControlButton(table.data(), c.button, c.action);
        EXPECT_EQ(table, c.after);
    }
}

TEST_F(MenuTest, ViewSizeStaysInItsRangeAndEscapeKeepsIt)
{
    constexpr int Up = SDLK_UP, Down = SDLK_DOWN;
    struct Case
    {
        const char *what;
        int start;
        std::vector<int> keys;
        int want;
    };
    const Case cases[] = {
        {"three smaller", 19, {Down, Down, Down, SDLK_RETURN}, 16},
        {"never past 21", 19, {Up, Up, Up, Up, SDLK_RETURN}, 21},
        {"never below 4", 6, {Down, Down, Down, Down, SDLK_RETURN}, 4},
        {"escape keeps the size the preview changed", 12, {Down, Down, SDLK_ESCAPE}, 12},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        NewViewSize(c.start);
        const std::string path = dir + "/view.txt";
        FILE *f = fopen(path.c_str(), "w");
        int frame = 2;
        for (int key : c.keys)
        {
            fprintf(f, "%d down %d\n%d up %d\n", frame, key, frame + 1, key);
            frame += 3;
        }
        fclose(f);
        IN_ClearKeysDown();
        IN_LoadEventScript(path.c_str());
        CP_ChangeView(0);
        EXPECT_EQ(viewsize, c.want);
    }
    NewViewSize(19);
}

TEST_F(MenuTest, ASaveOrLoadThatFailsSaysSoAndChangesNothing)
{
    snprintf(SaveName, sizeof(SaveName), "savdgam?.av4");
    SetupLevel(0, 1);

    // The configuration directory cannot take files: the quick save fails.
    snprintf(configdir, sizeof(configdir), "%s/missing/", dir.c_str());
    LSItems.selected = 3;
    SaveGamesAvail[3] = 0;
    SaveGameNames[3][0] = '\0';
    Press({SDLK_RETURN}, false);                // the message waits for a key
    EXPECT_EQ(CP_SaveGame(1), 0);
    EXPECT_EQ(SaveGamesAvail[3], 0);

    // A slot file that is not a saved game: refused, the game goes on.
    snprintf(configdir, sizeof(configdir), "%s/", dir.c_str());
    const std::string slot = dir + "/savdgam3.av4";
    FILE *f = fopen(slot.c_str(), "wb");
    fputs("not a saved game at all", f);
    fclose(f);
    SaveGamesAvail[3] = 1;
    gamestate.score = 4321;
    Press({SDLK_RETURN}, false);
    EXPECT_EQ(CP_LoadGame(1), 0);
    EXPECT_FALSE(loadedgame);
    EXPECT_EQ(gamestate.score, 4321);

    // The slot scan takes a name without its end as its first 31 bytes.
    f = fopen(slot.c_str(), "wb");
    fputs(std::string(40, 'n').c_str(), f);
    fclose(f);
    SetupSaveGames();
    EXPECT_EQ(SaveGamesAvail[3], 1);
    EXPECT_EQ(std::string(SaveGameNames[3]), std::string(31, 'n'));
    EXPECT_EQ(SaveGamesAvail[4], 0);
    configdir[0] = '\0';
    SaveGamesAvail[3] = 0;
}

} // namespace
