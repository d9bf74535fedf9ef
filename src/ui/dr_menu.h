// dr_menu.h - the control panel: the menu records and the menu loop with
// its gun cursor, dialogs, the combined control reader of the menus, menu
// music and pause, the main menu and every screen behind it, the quick keys
// of play, and the control customisation screens.
#pragma once

#include "input/kt_in.h"

// ---- menu records --------------------------------------------------------------

struct CP_iteminfo
{
    int16_t x, y;           // left edge (the cursor sits at x rounded down to 8) and first item
    int16_t itemcount;
    int16_t selected;       // item under the cursor, kept between visits; -1 none yet
    int16_t textoffset;     // from x to the item text
};

struct CP_itemtype
{
    int16_t status;         // 0 disabled, 1..3 active in the colours of that index
    char    label[36];
    int   (*action)(int);   // run when chosen; may be null
};

constexpr int MENU_ITEM_STEP = 13;        // pixels between items

// Main-menu items.
enum mainitem { mi_newgame, mi_sound, mi_control, mi_loadgame, mi_savegame,
                mi_changeview, mi_viewscores, mi_backtodemo, mi_quit, NUM_MAIN_ITEMS };

extern CP_iteminfo MainItems, NewItems, SndItems, LSItems, CtlItems, CusItems;
extern CP_itemtype MainMenu[], NewMenu[], SndMenu[], LSMenu[], CtlMenu[], CusMenu[];

extern int32_t StartGame;               // leave the main menu
extern int32_t SoundStatus;             // menu music on (toggled by Pause)
extern int32_t pickquick;               // the cursor slot was used: F8/F9 act on it at once
extern int32_t lastmusic;               // song last started by StartCPMusic
extern int32_t SaveGamesAvail[10];
extern char    SaveGameNames[10][32];
extern const char endStrings[9][80];

// ---- framework -------------------------------------------------------------------

void US_ControlPanel(ScanCode key);
int  HandleMenu(CP_iteminfo *info, CP_itemtype *items, void (*cursorhook)(int));
void DrawMenu(CP_iteminfo *info, CP_itemtype *items);
void SetTextColor(CP_itemtype *item, int highlighted);
void DrawMenuGun(CP_iteminfo *info);
void ReadAnyControl(CursorInfo *ci);
int  Confirm(const char *text);
void Message(const char *text);
void TicDelay(int count);
void WaitKeyUp();
void DrawWindow(int x, int y, int w, int h, int fill);
void DrawOutline(int x, int y, int w, int h, int bottomright, int topleft);
void ClearMScreen();
void DrawStripes(int y);
void CacheLump(int from, int to);
void UnCacheLump(int from, int to);
void SetupControlPanel();
void CleanupControlPanel();
int  StartCPMusic(int song);
void FreeMusic();
void CheckPause();
void ShootSnd();
void BossKey();
void EnableEndGameMenuItem();
void DisableEndGameMenuItem();     // "View Scores" again, when a game is over
void DrawMainMenu();

// ---- screens -----------------------------------------------------------------------

void SetupSaveGames();
int  CP_NewGame(int);
int  CP_Sound(int);
int  CP_LoadGame(int direct);
int  CP_SaveGame(int direct);
int  CP_ChangeView(int);
int  CP_ViewScores(int);
int  CP_EndGame(int);
int  CP_Quit(int);
int  CP_CheckQuick(ScanCode key);
int  CP_Control(int);

void DrawNewGame();
void DrawNewGameDiff(int w);
void DrawSoundMenu();
void DrawLoadSaveScreen(int save);
void PrintLSEntry(int slot, int color);
void TrackWhichGame(int slot);
void DrawLSAction(int saving);
void DrawChangeView(int view);

// ---- control customisation -----------------------------------------------------------

struct CustomCtrls
{
    int16_t allowed[4];
};

void DrawCtlScreen();
int  MouseSensitivity(int);
void DrawMouseSens();
int  CustomControls(int);
void DrawCustomScreen();
void FixupCustom(int w);
void DefineMouseBtns();
void DefineJoyBtns();
void DefineKeyBtns();
void DefineKeyMove();
// Binds mouse or joystick button b (0..3) of the table to action a.
void BindControlButton(int32_t *table, int b, int32_t a);
void EnterCtrlData(int index, CustomCtrls *allowedcols, void (*drawrow)(int),
                   void (*printcol)(int), int type);
