// dr_game.cpp - the world arrays and level setup; the game
// loop that carries a game from floor to floor, the death sequence and the
// play screen.
#include "game/dr_game.h"
#include "game/dr_act1.h"
#include "game/dr_act2.h"
#include "game/dr_agent.h"
#include "game/dr_draw.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "data/kt_ca.h"
#include "frame/dr_save.h"
#include "frame/dr_start.h"
#include "ui/dr_menu.h"
#include "ui/kt_us_1.h"
#include "input/kt_in.h"
#include "sound/kt_sd.h"
#include "ui/dr_inter.h"
#include "ui/dr_text.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

// Turns a map's wall and info planes into a playable floor, then runs floors one after another
// until the player wins or runs out of lives. Setup fills tilemap and actorat from the wall plane
// before doors and info codes are spawned over them. The game loop then plays the floor and picks
// the next step from playstate. Demo recording and playback run the same setup with their flag
// raised beforehand. Progress between these steps travels in shared globals such as gamestate,
// loadedgame, startgame and demoptr, so the order of assignments and calls matters.
byte       tilemap[MAPSIZE][MAPSIZE];
// An entry is either a real actor pointer or a small wall code cast to a pointer, so compare it
// with the wall codes before following it. Like tilemap it is indexed [x][y], while the map planes
// are stored row by row as y * MAPSIZE + x.
objstruct *actorat[MAPSIZE][MAPSIZE];
byte       spotvis[MAPSIZE][MAPSIZE];

// ---- map planes -------------------------------------------------------------------

void SetMapPlane(int plane, int x, int y, word value)
{
    // Writes outside the map or to a plane that is not loaded are dropped silently.
    if (MapInside(x, y) && mapsegs[plane])
        mapsegs[plane][y * MAPSIZE + x] = value;
}

// ---- level setup ----------------------------------------------------------------------

// Standing and patrolling groups of the base tier: four facings each.
struct enemygroup
{
    // First of four consecutive codes; the offset from it is the facing. Code 118 falls in the
    // group at 116, so it is a standing officer with facing 2.
    word    base;
    bool    patrol;
    enemy_t which;
};

static constexpr enemygroup basegroups[] = {
    {108, false, en_guard},   {112, true, en_guard},
    {116, false, en_officer}, {120, true, en_officer},
    {126, false, en_ss},      {130, true, en_ss},
    {134, false, en_dog},     {138, true, en_dog},
    {216, false, en_mutant},  {220, true, en_mutant},
};

// Reduces a code of the hard or medium tier to its base-tier code. Returns
// false when the difficulty is too low for the tier (nothing is spawned).
static bool ReduceTier(word &code)
{
    const int difficulty = gamestate.difficulty;
    // The tests run from the highest tier down, because a reduced code must fall through into the
    // next one. Code 180 becomes 144 here and 108 below, a standing guard; at difficulty 2 it is
    // refused at once.
    if (code >= 180 && code <= 213)
    {
        if (difficulty < 3)
            return false;
        code -= 36;
    }
    if (code >= 144 && code <= 177)
    {
        if (difficulty < 2)
            return false;
        code -= 36;
    }
    // The mutant codes have their own ranges and a step of 18 instead of 36: 252 becomes 234, then
    // 216.
    if (code >= 252 && code <= 259)
    {
        if (difficulty < 3)
            return false;
        code -= 18;
    }
    if (code >= 234 && code <= 241)
    {
        if (difficulty < 2)
            return false;
        code -= 18;
    }
    // Codes outside the tier ranges arrive here unchanged and count as allowed at any difficulty.
    return true;
}

// Reset by ScanInfoPlane and read by SetupGameLevel afterwards to reject a map without a start.
static int playerstarts;      // player start codes met by the scan

// Spawns whatever one info code stands for. The switch has to come before ReduceTier, since 160,
// 196 and 197 lie inside the tier ranges and would be reduced to 124, which matches no enemy
// group. Codes that match nothing are ignored.
static void ScanInfoCode(int x, int y, word code)
{
    // Codes with a meaning of their own, outside the difficulty tiers.
    switch (code)
    {
    case 98:
        // A loaded game already carries its secret total, so counting again would inflate it.
        if (!loadedgame)
            gamestate.secretsonlevel++;
        return;
    case 124: SpawnDeadGuard(x, y); return;
    case 160: SpawnFakeVordran(x, y); return;
    case 178: SpawnVordran(x, y); return;
    case 179: SpawnFat(x, y); return;
    case 196: SpawnMorbeks(x, y); return;
    case 197: SpawnOstra(x, y); return;
    case 214: SpawnBoss(x, y); return;
    case 215: SpawnGift(x, y); return;
    case 224: case 225: case 226: case 227:
        SpawnGhosts(en_ghost_a + (code - 224), x, y);
        return;
    case 350: SpawnFinalBoss(x, y); return;
    default:
        break;
    }
    if (code >= 19 && code <= 22)
    {
        playerstarts++;
        // The four start codes give facings 0 to 3, so code 21 passes 2.
        SpawnPlayer(x, y, code - 19);
        return;
    }
    if (code >= 23 && code <= 72)
    {
        // Codes 23 to 72 map to static object numbers 0 to 49.
        SpawnStatic(x, y, code - 23);
        return;
    }
    if (!ReduceTier(code))
        return;
    for (const enemygroup &g : basegroups)
    {
        if (code >= g.base && code < g.base + 4)
        {
            if (g.patrol)
                SpawnPatrol(g.which, x, y, code - g.base);
            else
                SpawnStand(g.which, x, y, code - g.base);
            return;
        }
    }
}

void ScanInfoPlane()
{
    playerstarts = 0;
    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++)
        {
            const word code = MapInfo(x, y);
            if (code)
                ScanInfoCode(x, y, code);
        }
}

// Finds the area code that replaces an ambush marker. The neighbours are read in the order x + 1,
// y - 1, y + 1, x - 1 and the last one holding an area code wins, so x - 1 has the highest
// priority. With no area beside it the tile keeps AMBUSH_CODE.
word AmbushAreaCode(int x, int y)
{
    word code = AMBUSH_CODE;
    const int neighbours[4][2] = {{x + 1, y}, {x, y - 1}, {x, y + 1}, {x - 1, y}};
    for (const auto &n : neighbours)
    {
        const word c = MapWall(n[0], n[1]);
        if (c >= FIRST_AREA_CODE)
            code = c;
    }
    return code;
}

// Wall-plane codes without textures or any other meaning are kept as plain
// solid walls: actorat keeps the code for collision, tilemap gets wall 1 so
// that no texture index leaves the tables and 64 keeps meaning "push wall".
static byte SolidTileCode(word code)
{
    // Codes 90 to 101 sit between the two ranges and pass through unchanged.
    if ((code >= 64 && code <= 89) || (code >= 102 && code <= 105))
        return 1;
    return (byte)code;
}

// Builds the floor named by gamestate.mapon and gamestate.episode. The passes depend on each
// other: the arrays are cleared and filled first, the lists are initialised before anything is
// spawned, and ambush markers stay on the wall plane until the info scan is over.
void SetupGameLevel()
{
    // With loadedgame set, the counters, push wall state and attacker pointers are left as they
    // are.
    if (!loadedgame)
    {
        gamestate.leveltics = 0;
        gamestate.secretsfound = gamestate.treasuresfound = gamestate.killsmade = 0;
        gamestate.secretsonlevel = gamestate.treasuresonlevel = gamestate.killsonlevel = 0;
        pwallstate = pwallpos = 0;
        facetimes = 0;
        LastAttacker = killerobj = nullptr;
    }

    // A demo replays only from the same place in the random table.
    US_InitRndT(!(demoplayback || demorecord));

    // Each episode has ten maps, so floor 4 of episode 2 is map 24, both counted from zero.
    CA_CacheMap(gamestate.mapon + 10 * gamestate.episode);
    mapon -= 10 * gamestate.episode;

    memset(tilemap, 0, sizeof tilemap);
    memset(actorat, 0, sizeof actorat);

    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++)
        {
            const word code = MapWall(x, y);
            // Area codes are open floor and leave both arrays at zero. Lower codes go into both,
            // tilemap taking the simplified value and actorat the raw one.
            if (code < FIRST_AREA_CODE)
            {
                tilemap[x][y] = SolidTileCode(code);
                actorat[x][y] = (objstruct *)(uintptr_t)code;
            }
        }

    InitActorList();
    InitDoorList();
    InitStaticList();

    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++)
        {
            const word code = MapWall(x, y);
            if (IsDoorCode(code))
                SpawnDoor(x, y, DoorCodeVertical(code), DoorCodeLock(code));
        }

    ScanInfoPlane();
    // Without a start the player record stays empty and its first think
    // would run through no state: such a map cannot be played.
    if (!playerstarts)
    {
        const int mapnum = gamestate.mapon + 10 * gamestate.episode;
        Quit("Map %i (%.16s) has no player start!", mapnum,
             mapheaderseg[mapnum] ? mapheaderseg[mapnum]->name : "");
    }

    // Ambush markers are turned into ordinary floor. The scan runs row by row, so a marker above
    // or to the left has already received its area code and can hand it on to this one.
    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++)
        {
            if (MapWall(x, y) != AMBUSH_CODE)
                continue;
            tilemap[x][y] = 0;
            // The entry is cleared only while it still holds the marker code; if spawning has put
            // an actor pointer here, it must survive.
            if ((uintptr_t)actorat[x][y] == AMBUSH_CODE)
                actorat[x][y] = nullptr;
            SetMapWall(x, y, AmbushAreaCode(x, y));
        }

    CA_LoadAllSounds();
}

// ---- play screen ----------------------------------------------------------------------

byte bordercol = 127;
// Raised before a level starts after a death and before a demo recording starts.
bool fizzlein;
// True while a level is being played. ShowActStatus lowers it briefly so that the status fields
// are drawn.
bool ingame;

void DrawStatusBorder(byte color)
{
    const int px = (int)scaleFactor, sw = (int)screenWidth, sh = (int)screenHeight;
    // Margin on each side of the 320-unit wide play screen. With a width of 1920 and a scale of 5
    // it is (1920 - 1600) / 2 = 160 pixels.
    const int sbw = (int)((screenWidth - 320 * scaleFactor) / 2);
    const int k = color;
    VL_BarScaledCoord(0, 0, sw, sh - 37 * px, k);
    VL_BarScaledCoord(0, sh - 37 * px, sbw + 8 * px, 36 * px, k);
    VL_BarScaledCoord(0, sh - 2 * px, sw, 2 * px, k);
    VL_BarScaledCoord(sw - sbw - 8 * px, sh - 37 * px, sbw + 8 * px, 36 * px, k);
    // The three strips under the status bar join without a gap: 9 + 97 = 106, 106 + 161 = 267, and
    // 267 + 44 = 311, which is 9 short of 320. Their colours step down through neighbouring
    // palette entries.
    VL_BarScaledCoord(sbw + 9 * px, sh - 3 * px, 97 * px, px, k - 1);
    VL_BarScaledCoord(sbw + 106 * px, sh - 3 * px, 161 * px, px, k - 2);
    VL_BarScaledCoord(sbw + 267 * px, sh - 3 * px, 44 * px, px, k - 3);
    VL_BarScaledCoord(sw - sbw - 9 * px, sh - 36 * px, px, 20 * px, k - 2);
    VL_BarScaledCoord(sw - sbw - 9 * px, sh - 16 * px, px, 14 * px, k - 3);
}

static void DrawPlayBorderBevel(int xl, int yl)
{
    const int px = (int)scaleFactor, vw = viewwidth, vh = viewheight;
    if (xl != 0)
    {
        // Top and left edges are black, bottom and right edges use bordercol - 2, which makes the
        // view look sunken. The lower left corner, where the two shades meet, is covered by
        // neither pair and gets its own pixel block.
        VL_BarScaledCoord(xl - px, yl - px, vw + px, px, 0);
        VL_BarScaledCoord(xl, yl + vh, vw + px, px, bordercol - 2);
        VL_BarScaledCoord(xl - px, yl - px, px, vh + px, 0);
        VL_BarScaledCoord(xl + vw, yl - px, px, vh + 2 * px, bordercol - 2);
        VL_BarScaledCoord(xl - px, yl + vh, px, px, bordercol - 3);
    }
    else
    {
        // A view that starts at the left screen edge has no room for side edges, so only the line
        // below it is drawn.
        VL_BarScaledCoord(0, yl + vh, vw, px, bordercol - 2);
    }
}

void DrawPlayBorder()
{
    const int px = (int)scaleFactor, sw = (int)screenWidth, sh = (int)screenHeight;
    const int sbw = (int)((screenWidth - 320 * scaleFactor) / 2);
    // The default colour gets plain panels beside the status bar; other colours get the shaded
    // frame.
    if (bordercol == 127)
    {
        VL_BarScaledCoord(0, sh - 40 * px, sbw + 8 * px, 40 * px, bordercol);
        VL_BarScaledCoord(sw - sbw - 8 * px, sh - 40 * px, sbw + 8 * px, 40 * px, bordercol);
    }
    else
    {
        DrawStatusBorder(bordercol);
    }
    if (viewheight == sh)
        return;

    // The view is centred in the area above the 40-unit status bar, not in the whole screen.
    const int xl = sw / 2 - viewwidth / 2;
    const int yl = (sh - 40 * px - viewheight) / 2;
    VL_BarScaledCoord(0, 0, sw, sh - 40 * px, bordercol);
    VL_BarScaledCoord(xl, yl, viewwidth, viewheight, 0);
    DrawPlayBorderBevel(xl, yl);
}

// Repaints only the strips around the view and its bevel, leaving the view's own pixels alone,
// unlike DrawPlayBorder, which blanks the view. View size 21 is the full-screen view and has no
// border.
void DrawPlayBorderSides()
{
    if (viewsize == 21)
        return;
    const int px = (int)scaleFactor, sw = (int)screenWidth, sh = (int)screenHeight;
    const int h = sh - 40 * px;
    const int xl = sw / 2 - viewwidth / 2;
    const int yl = (h - viewheight) / 2;
    if (xl != 0)
    {
        VL_BarScaledCoord(0, 0, xl - px, h, bordercol);
        VL_BarScaledCoord(xl + viewwidth + px, 0, xl - 2 * px, h, bordercol);
    }
    if (yl != 0)
    {
        VL_BarScaledCoord(0, 0, sw, yl - px, bordercol);
        VL_BarScaledCoord(0, yl + viewheight + px, sw, yl - px, bordercol);
    }
    DrawPlayBorderBevel(xl, yl);
}

// The status panel over a full-screen view: the inside of the status bar
// picture and every field on it.
void ShowActStatus()
{
    // A status bar picture that does not fit its chunk is not drawn.
    if (!pictable || !grsegs[STATUSBARPIC])
        return;
    const int w = pictable[STATUSBARPIC - STARTPICS].width;
    const int h = pictable[STATUSBARPIC - STARTPICS].height;
    // The width and height are subtracted from below, so they must reach 18 and 7. The product is
    // formed in 64 bits so that it cannot overflow before the comparison with the chunk size.
    if (w < 18 || h < 7 || (int64_t)w * h > grsegsize[STATUSBARPIC])
        return;
    const int px = (int)scaleFactor;
    // Skips the picture's frame: for a 320 by 40 picture, 302 by 33 pixels are copied from (9, 4)
    // to a point 36 scaled lines above the screen bottom.
    VL_MemToScreenScaledCoord(grsegs[STATUSBARPIC], w, h, 9, 4,
                              ((int)screenWidth - 320 * px) / 2 + 9 * px,
                              (int)screenHeight - (h - 4) * px, w - 18, h - 7);
    // The fields skip drawing over a full-screen view while a level runs.
    ingame = false;
    RedrawStatusBar();
    ingame = true;
}

// ---- game loop --------------------------------------------------------------------------

const int32_t ElevatorBackTo[NUM_EPISODES] = {1, 1, 7, 3, 5, 3};
// GameLoop plays each level through this pointer, while the demo functions call PlayLoop directly.
void (*PlayLevelHook)() = PlayLoop;

constexpr int SECRET_LEVEL      = 9;
constexpr int PLAYERDEATHSND    = 9;
constexpr int DEATH_RED         = 4;
constexpr int STARTING_AMMO     = 8;

static void SetPrintColors(byte fore, byte back)
{
    fontcolor = fore;
    backcolor = back;
}

// The picture goes down first, then the border, and the fields last so that they end up on top.
void DrawPlayScreen()
{
    const int px = (int)scaleFactor, sw = (int)screenWidth, sh = (int)screenHeight;
    VWB_DrawPicScaledCoord((sw - 320 * px) / 2, sh - STATUS_BAR_LINES * px, STATUSBARPIC);
    DrawPlayBorder();
    RedrawStatusBar();
}

// ---- death -----------------------------------------------------------------------------

int DeathTurnTarget(const objstruct *who, const objstruct *killer)
{
    // Without a known killer the player turns to face the opposite way.
    if (!killer)
    {
        int target = who->angle + 180;
        return target >= ANGLE_STEPS ? target - ANGLE_STEPS : target;
    }
    // World y grows southwards while angles count counter-clockwise.
    const double dx = (double)killer->x - who->x;
    const double dy = (double)who->y - killer->y;
    float a = (float)atan2(dy, dx);
    // atan2 returns values from -pi to pi; negative ones are moved up by a full turn so that the
    // result counts from zero.
    if (a < 0)
        a = (float)(a + 6.283185314);
    int target = (int)(a / 6.283185314 * ANGLE_STEPS);
    // A tiny negative angle plus a full turn can round up to the whole circle, which must become
    // step 0.
    return target >= ANGLE_STEPS ? target - ANGLE_STEPS : target;
}

// Chooses the shorter way round. Here clockwise is the number of steps with the angle rising and
// counter the number with it falling; a tie goes down. When angle equals target, clockwise is 0
// and the turn is finished from the start.
DeathTurn StartDeathTurn(int angle, int target)
{
    int counter, clockwise;
    if (angle > target)
    {
        counter = angle - target;
        clockwise = ANGLE_STEPS - angle + target;
    }
    else
    {
        clockwise = target - angle;
        counter = angle + ANGLE_STEPS - target;
    }
    DeathTurn turn;
    turn.target = target;
    if (clockwise < counter)
    {
        turn.up = true;
        // The running angle may leave the normal range so that it reaches the target without a
        // wrap. With 360 steps, going from 350 to 10 starts at -10 and rises 20 steps.
        turn.running = angle > target ? angle - ANGLE_STEPS : angle;
    }
    else
    {
        turn.up = false;
        turn.running = angle < target ? angle + ANGLE_STEPS : angle;
    }
    return turn;
}

// Advances two steps per tic and shortens the last move to land exactly on the target. From -10 to
// 10 with 4 tics a frame the changes are 8, 8 and 4. The return value is the change to apply to
// the real angle.
int DeathTurnStep(DeathTurn &turn, int frametics)
{
    int change;
    if (turn.up)
    {
        change = 2 * frametics;
        if (turn.running + change > turn.target)
            change = turn.target - turn.running;
    }
    else
    {
        change = -2 * frametics;
        if (turn.running + change < turn.target)
            change = turn.target - turn.running;
    }
    turn.running += change;
    return change;
}

bool DeathTurnDone(const DeathTurn &turn)
{
    // Equality is enough because DeathTurnStep cannot pass the target.
    return turn.running == turn.target;
}

// Plays the death sequence, takes a life and, if one is left, restores the starting equipment. The
// floor itself is rebuilt later by GameLoop.
void Died()
{
    // A faded screen is given a fresh frame before it is faded in, so that the turn starts from a
    // visible scene.
    if (screenfaded)
    {
        ThreeDRefresh();
        VL_FadeIn(0, 255, gamepal, 30);
    }

    gamestate.weapon = -1;
    SD_PlaySound(PLAYERDEATHSND);

    DeathTurn turn = StartDeathTurn(player->angle, DeathTurnTarget(player, killerobj));
    do
    {
        int angle = player->angle + DeathTurnStep(turn, tics);
        // One correction is enough, since a frame of at most 10 tics turns at most 20 steps.
        if (angle >= ANGLE_STEPS)
            angle -= ANGLE_STEPS;
        else if (angle < 0)
            angle += ANGLE_STEPS;
        player->angle = (int16_t)angle;
        ThreeDRefresh();
        // Measures the frame just drawn; the next step uses this value, which keeps the turning
        // speed independent of the frame rate.
        CalcTics();
    } while (!DeathTurnDone(turn));

    FinishPaletteShifts();
    if (usedoublebuffering)
        VH_UpdateScreen();

    VL_BarScaledCoord(viewscreenx, viewscreeny, viewwidth, viewheight, DEATH_RED);
    IN_ClearKeysDown();
    FizzleFade(screenBuffer, viewscreenx, viewscreeny, viewwidth, viewheight, 70, false);
    IN_UserInput(100);
    SD_WaitSoundDone();
    SD_StopDigitized();

    gamestate.lives--;
    // Lives may reach 0 and still allow another try; only a negative count ends the game. GameLoop
    // makes the same test after this returns.
    if (gamestate.lives < 0)
        return;

    gamestate.health = 100;
    gamestate.weapon = gamestate.topweapon = gamestate.pickedweapon = weapon_pistol;
    gamestate.ammo = STARTING_AMMO;
    gamestate.keys = 0;
    pwallpos = pwallstate = 0;
    gamestate.attackstep = gamestate.attacktics = gamestate.weaponpic = 0;
    // The full-screen view shows no status bar, so there are no fields to refresh.
    if (viewsize != 21)
    {
        DrawKeys();
        DrawWeapon();
        DrawAmmo();
        DrawHealth();
        DrawFace();
        DrawLives();
    }
}

// ---- the loop --------------------------------------------------------------------------

// The floor after a finished one: back from the secret floor, into it
// through the secret exit, else on to the next.
int NextFloor(int floor, int episode, bool secretexit)
{
    // Tested before the secret exit, so leaving floor 9 always goes back. In episode 2 that leads
    // to floor 7. An episode outside the table uses the first entry.
    if (floor == SECRET_LEVEL)
        return ElevatorBackTo[episode >= 0 && episode < NUM_EPISODES ? episode : 0];
    if (secretexit)
        return SECRET_LEVEL;
    return floor + 1;
}

// Runs until the game is lost or won. Each pass sets up and plays one floor, and playstate decides
// what follows. After a death mapon is unchanged, so the same floor is built again.
void GameLoop()
{
    bool died;
// Entered again when a new or loaded game is requested during play; the screen is then redrawn
// from scratch.
restartgame:
    SD_StopDigitized();
    SetPrintColors(0, 15);
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    DrawPlayScreen();
    died = false;

    for (;;)
    {
        // Points are kept only when a floor is completed, where levelscore takes over the score.
        // With 5000 at the start of a floor and 7000 at death, the retry begins at 5000.
        if (!loadedgame)
            gamestate.score = gamestate.levelscore;
        if (!died || viewsize != 21)
            DrawScore();
        startgame = false;
        if (!loadedgame)
            SetupGameLevel();

        DrawLevel();
        ingame = true;
        if (loadedgame)
        {
            ContinueMusic(lastgamemusicoffset);
            // Cleared only now, because the tests above use it to keep the restored score and to
            // skip SetupGameLevel. Later floors must be set up normally.
            loadedgame = false;
        }
        else
            StartMusic();

        if (died)
        {
            died = false;
            fizzlein = true;
        }
        else
            PreloadGraphics();

        PlayLevelHook();

        StopMusic();
        ingame = false;
        if (demorecord && playstate != play_warped)
            FinishDemoRecord();

        // Checked before playstate, since a request to start or load a game replaces whatever
        // outcome the level had.
        if (startgame || loadedgame)
            goto restartgame;

        switch (playstate)
        {
        case play_completed:
        case play_secretlevel:
            // The full-screen view has no play screen around it, so it is drawn before the keys
            // are updated and the screen is faded out.
            if (viewsize == 21)
                DrawPlayScreen();
            gamestate.keys = 0;
            DrawKeys();
            VL_FadeOut(0, 255, 0, 0, 0, 30);
            SD_StopDigitized();
            LevelCompleted();
            if (viewsize == 21)
                DrawPlayScreen();
            gamestate.levelscore = gamestate.score;
            // The intermission text is skipped both when leaving the secret floor and when heading
            // for it.
            if (gamestate.mapon != SECRET_LEVEL && playstate != play_secretlevel)
                IntermissionText();
            // Has to follow the test above, which still needs the number of the floor just
            // finished.
            gamestate.mapon = (int16_t)NextFloor(gamestate.mapon, gamestate.episode,
                                                 playstate == play_secretlevel);
            break;

        case play_died:
            Died();
            died = true;
            if (gamestate.lives >= 0)
                break;
            VL_FadeOut(0, 255, 0, 0, 0, 30);
            // Applies when the height is not a multiple of 200: 1080 leaves 80 and is cleared,
            // 1200 is not.
            if (screenHeight % 200 != 0)
                VL_ClearScreen(0);
            SD_StopDigitized();
            // Floors count from zero internally, so one is added for the score table.
            CheckHighScore(gamestate.score, (uint16_t)(gamestate.mapon + 1));
            DisableEndGameMenuItem();
            return;

        case play_victorious:
            if (viewsize == 21)
                DrawPlayScreen();
            VL_FadeOut(0, 255, 0, 0, 0, 30);
            SD_StopDigitized();
            Victory();
            SD_StopDigitized();
            CheckHighScore(gamestate.score, (uint16_t)(gamestate.mapon + 1));
            DisableEndGameMenuItem();
            return;

        // Other outcomes leave mapon alone, and the loop goes round to the same floor.
        default:
            if (viewsize == 21)
                DrawPlayScreen();
            SD_StopDigitized();
            break;
        }
    }
}

// ---- demos ------------------------------------------------------------------------------
//
// A demo is the level number, the total length, a zero and three bytes of
// controls per 4-tic frame. The same level, the same controls, the same
// frame length and the random table restarted at the same place give the
// same game again.

byte *demobuffer;

// Leaves 8188 bytes after the header, room for 2729 whole frames or about 156 seconds at 70 tics a
// second. Sizes up to this limit also fit the two length bytes.
constexpr int32_t MAXDEMOSIZE  = 8192;
constexpr int32_t DEMO_HEADER  = 4;
constexpr int     DEMO_DIFFICULTY = 3;

// Allocates a zeroed buffer that belongs to demobuffer until FinishDemoRecord frees it. The length
// bytes are filled in only there, when the final position is known.
void StartDemoRecord(int levelnumber)
{
    demobuffer = (byte *)calloc(MAXDEMOSIZE, 1);
    if (!demobuffer)
        Quit("Out of memory at %s:%i", "dr_game", __LINE__);
    demoptr = demobuffer;
    lastdemoptr = demobuffer + MAXDEMOSIZE;
    *demoptr = (byte)levelnumber;
    demoptr += DEMO_HEADER;
    demorecord = true;
}

void FinishDemoRecord()
{
    demorecord = false;
    if (!demobuffer)
        return;
    // The length includes the 4 header bytes and is stored low byte first: 300 becomes 44 and 1.
    const int32_t length = (int32_t)(demoptr - demobuffer);
    demobuffer[1] = (byte)(length & 0xFF);
    demobuffer[2] = (byte)((length >> 8) & 0xFF);
    demobuffer[3] = 0;

    VL_FadeIn(0, 255, gamepal, 30);
    CenterWindow(24, 3);
    PrintY += 6;
    fontnumber = 0;
    SetPrintColors(0, 15);
    US_Print(" Demo number (0-9): ");
    VH_UpdateScreen();

    char str[2] = "";
    if (US_LineInput(PrintX, PrintY, str, nullptr, true, 1, 0))
    {
        const int number = atoi(str);
        if (number >= 0 && number <= 9)
        {
            // The fifth character of the file name is the slot digit, so recording to the same
            // number writes to the same name.
            demoname[4] = (char)('0' + number);
            CA_WriteFile(demoname, demobuffer, length);
        }
    }
    // The buffer is released whether or not a number was entered, so a cancelled prompt discards
    // the recording.
    free(demobuffer);
    demobuffer = nullptr;
}

// A level the map file holds (level numbers 0..9 name maps 0..9).
static bool DemoLevelPresent(int level)
{
    return level >= 0 && level < NUMMAPS && mapheaderseg[level];
}

void RecordDemo()
{
    CenterWindow(26, 3);
    PrintY += 6;
    CA_CacheGrChunk(STARTFONT);
    fontnumber = 0;
    SetPrintColors(0, 15);
    US_Print("  Demo which level(1-60): ");
    VH_UpdateScreen();
    VL_FadeIn(0, 255, gamepal, 30);

    char str[3] = "";
    if (!US_LineInput(PrintX, PrintY, str, nullptr, true, 2, 0))
        return;
    // The prompt counts from 1. Entering 25 gives level 24, which is split into episode 2 and
    // floor 4.
    const int level = atoi(str) - 1;
    if (level >= 60 || level < 0 || !DemoLevelPresent(level))
        return;

    VL_FadeOut(0, 255, 0, 0, 0, 30);
    NewGame(DEMO_DIFFICULTY, level / 10);
    gamestate.mapon = (int16_t)(level % 10);
    // Raises demorecord, which must happen before SetupGameLevel so that the random table starts
    // at its fixed place. The whole level number is stored, not just the floor.
    StartDemoRecord(level);

    DrawPlayScreen();
    VL_FadeIn(0, 255, gamepal, 30);
    startgame = false;
    demorecord = true;
    SetupGameLevel();
    StartMusic();
    if (usedoublebuffering)
        VH_UpdateScreen();
    fizzlein = true;

    PlayLoop();

    demoplayback = false;
    StopMusic();
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    SD_StopDigitized();
    FinishDemoRecord();
}

// Plays a demo held in memory. The data must contain at least the 4 header bytes, which are read
// before any length check, and must stay in place until this returns; it is neither copied nor
// freed here.
void PlayDemoFrom(const byte *data, int32_t size)
{
    const int level = data[0];
    NewGame(1, 0);
    // The episode is 0, so the full level number can serve as the floor: 10 * 0 + 24 names the
    // same map as episode 2, floor 4 did while recording.
    gamestate.mapon = (int16_t)level;
    // Replaces the difficulty given to NewGame with the one used for recording; another value
    // would spawn different enemies.
    gamestate.difficulty = DEMO_DIFFICULTY;
    int32_t length = data[1] | (data[2] << 8);
    // The stored length is trusted only inside the data; playback stops at
    // the last whole frame before it.
    if (length > size)
        length = size;
    // A length below the header size gives a demo with no controls instead of an end pointer
    // before its start.
    if (length < DEMO_HEADER)
        length = DEMO_HEADER;
    demoptr = (byte *)data + DEMO_HEADER;
    lastdemoptr = (byte *)data + length;

    VL_FadeOut(0, 255, 0, 0, 0, 30);
    SetPrintColors(0, 15);
    DrawPlayScreen();
    startgame = false;
    // Set before SetupGameLevel, which reads it to choose the start of the random table.
    demoplayback = true;
    SetupGameLevel();
    StartMusic();
    PlayLoop();
    demoplayback = false;
    StopMusic();
    SD_StopDigitized();
    // The caller may release the data next, so no pointer into it is kept.
    demoptr = lastdemoptr = nullptr;
}

void PlayDemo(int demonumber)
{
    const int chunk = STARTDEMOS + demonumber;
    CA_CacheGrChunk(chunk);
    const byte *data = grsegs[chunk];
    // A demo the data set lacks, too short to name its level, or of a map
    // the map file does not hold is passed over.
    if (!data || grsegsize[chunk] < DEMO_HEADER || !DemoLevelPresent(data[0]))
    {
        if (data)
            UNCACHEGRCHUNK(chunk);
        // Gives the caller a normal outcome to read, not the one left by an earlier level.
        playstate = play_completed;
        return;
    }
    PlayDemoFrom(data, grsegsize[chunk]);
    UNCACHEGRCHUNK(chunk);
}
