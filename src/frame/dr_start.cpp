// dr_start.cpp - options, data-set detection, start-up order, Quit and shutdown.
//
// The program main is four calls: CheckParameters, CheckForEpisodes, InitGame
// and DemoLoop. Every fatal condition anywhere ends in Quit, which may come
// before or in the middle of InitGame, so every shutdown step must be safe
// when its start-up never ran.
#include "frame/dr_start.h"

#include "data/kt_ca.h"
#include "frame/dr_config.h"
#include "ui/dr_menu.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "input/kt_in.h"
#include "data/kt_pm.h"
#include "sound/kt_sd.h"
#include "video/kt_vl.h"
#include "video/kt_vh.h"
#include "ui/kt_us_1.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>

// ---- options ----
bool     param_debugmode     = false;
// Runs from 0 for --baby to 3 for --hard, so the starting value is the same as --easy.
int32_t  param_difficulty    = 1;
int32_t  param_keplevel      = -1;
bool     param_nowait        = false;
bool     fullscreen          = true;
bool     forcegrabmouse      = false;
// The default 640 by 400 is 320x200 doubled, so it would also pass the test that --res applies.
uint32_t screenWidth         = 640;
uint32_t screenHeight        = 400;
// Zero stands for no depth chosen. It survives only when --bits is absent, because that option
// accepts nothing but 8, 16, 24 and 32.
uint32_t screenBits          = 0;
bool     usedoublebuffering  = true;
int32_t  extravbls           = 0;
// Zero is let through by InitGame even when no joystick is present; -1 turns the joystick off.
int32_t  param_joystickindex = 0;
int32_t  param_joystickhat   = -1;
int32_t  param_samplerate    = 44100;
// The same formula that CheckParameters applies to a given sample rate, written out for 44100:
// 44100 / 44100 is 1, which gives 2048.
int32_t  param_audiobuffer   = 2048 / (44100 / 44100);
int32_t  param_mission       = 0;
bool     param_gladwick      = false;
bool     param_ignorenumchunks = false;
// Either empty, meaning the current directory, or a path ending in a slash or backslash, so a file
// name can be appended directly.
char     configdir[256]      = "";

// ---- data set ----
char     extension[5]        = "";
char     graphext[5]         = "";
char     audioext[5]         = "";
// CheckForEpisodes sets this to 0, 3 or 5, depending on which data set it finds.
int32_t  numEpisodesMissing  = 0;
// This stem and the two below end in a dot and are incomplete until CheckForEpisodes appends the
// extension.
char     configname[16]      = "cfgsdl.";
// Nine characters, a three-letter extension and the terminator fill the 13 bytes exactly. A longer
// extension would be cut.
char     SaveName[13]        = "savdgam?.";
char     demoname[13]        = "DEMO?.";

void (*QuitHook)(const char *message) = nullptr;

// Feeds only the help text. param_samplerate starts from its own literal, so a change of default
// has to be made in both places.
static const int defaultSampleRate = 44100;
// The lowest rate also bounds the derived buffer: 44100 / 8000 is 5, and 2048 / 5 gives 409.
static const int MIN_SAMPLERATE = 8000;

// ---------------------------------------------------------------------------
// Option parsing
// ---------------------------------------------------------------------------

static void PrintHelp()
{
    // The whole text is one printf format with a single %i, filled by defaultSampleRate. A literal
    // percent sign added to it must be doubled.
    printf("Dros4SDL v1.7 ($Revision: 260 $)\n"
           "Ported to SDL by the Lanternfold porting crew\n"
           "Original game by the Drosvane 3D makers\n"
           "\n"
           "Usage: Dros4SDL [options]\n"
           "Options:\n"
           " --help                 This help page\n"
           " --keplevel <level>     Starts the game in the given level\n"
           " --baby                 Sets the difficulty to baby for keplevel\n"
           " --easy                 Sets the difficulty to easy for keplevel\n"
           " --normal               Sets the difficulty to normal for keplevel\n"
           " --hard                 Sets the difficulty to hard for keplevel\n"
           " --nowait               Skips intro screens\n"
           " --windowed[-mouse]     Starts the game in a window [and grabs mouse]\n"
           " --res <width> <height> Sets the screen resolution\n"
           "                        (must be multiple of 320x200 or 320x240)\n"
           " --resf <w> <h>         Sets any screen resolution >= 320x200\n"
           "                        (which may result in graphic errors)\n"
           " --bits <b>             Sets the screen color depth\n"
           "                        (use this when you have palette/fading problems\n"
           "                        allowed: 8, 16, 24, 32, default: \"best\" depth)\n"
           " --nodblbuf             Don't use SDL's double buffering\n"
           " --extravbls <vbls>     Sets a delay after each frame, which may help to\n"
           "                        reduce flickering (unit is currently 8 ms, default: 0)\n"
           " --joystick <index>     Use the index-th joystick if available\n"
           "                        (-1 to disable joystick, default: 0)\n"
           " --joystickhat <index>  Enables movement with the given coolie hat\n"
           " --samplerate <rate>    Sets the sound sample rate (given in Hz, default: %i)\n"
           " --audiobuffer <size>   Sets the size of the audio buffer (-> sound latency)\n"
           "                        (given in bytes, default: 2048 / (44100 / samplerate))\n"
           " --ignorenumchunks      Ignores the number of chunks in VGAHEAD.*\n"
           "                        (may be useful for some broken mods)\n"
           " --configdir <dir>      Directory where config file and save games are stored\n"
           "                        (default: current directory)\n",
           defaultSampleRate);
}

// Errors are collected in a flag instead of stopping at the first one, so a single run reports
// every bad option before the help and the exit. Values are stored as they are read; when an
// option is repeated, the last one wins.
void CheckParameters(int argc, char *argv[])
{
    bool hasError = false, showHelp = false;
    bool sampleRateGiven = false, audioBufferGiven = false;

    // A one-argument option that is last prints its message and sets the
    // error flag; otherwise it consumes the next argument.
    auto needArg = [&](int &i, const char *missing) -> const char * {
        // The index is the loop's own, taken by reference, so advancing it here keeps the loop
        // from reading the value as an option. The next word is taken whatever it looks like:
        // "--bits --nowait" hands "--nowait" to atoi, which yields 0, and the depth test refuses
        // it.
        if (++i >= argc)
        {
            printf("%s\n", missing);
            hasError = true;
            // Null makes the caller's if skip its body, so the option keeps its earlier value.
            return nullptr;
        }
        return argv[i];
    };

    for (int i = 1; i < argc; i++)
    {
        const char *arg = argv[i];
        // Names must match exactly, including case. A word that matches nothing falls through to
        // the final else, which sets the error flag without a message of its own, so the user sees
        // just the help.
        if (!strcmp(arg, "--bubby"))          param_debugmode = true;
        else if (!strcmp(arg, "--baby"))      param_difficulty = 0;
        else if (!strcmp(arg, "--easy"))      param_difficulty = 1;
        else if (!strcmp(arg, "--normal"))    param_difficulty = 2;
        else if (!strcmp(arg, "--hard"))      param_difficulty = 3;
        else if (!strcmp(arg, "--nowait"))    param_nowait = true;
        else if (!strcmp(arg, "--keplevel"))
        {
            if (const char *v = needArg(i, "The keplevel option is missing the level argument!"))
            {
                param_keplevel = atoi(v);
                // Only maps 0 to 9 exist in the map file; -1 is the normal start.
                if (param_keplevel < -1 || param_keplevel > 9)
                {
                    printf("The keplevel option must be between 0 and 9!\n");
                    hasError = true;
                }
            }
        }
        else if (!strcmp(arg, "--windowed"))  fullscreen = false;
        else if (!strcmp(arg, "--windowed-mouse"))
        {
            fullscreen = false;
            forcegrabmouse = true;
        }
        else if (!strcmp(arg, "--res"))
        {
            // Both values must follow. With only "--res 640" on the command line, argc is 3 and i
            // is 1, so 1 + 2 >= 3 reports the error before argv is read past its end.
            if (i + 2 >= argc)
            {
                printf("The res option needs the width and/or the height argument!\n");
                hasError = true;
            }
            else
            {
                // Width and height are read in separate statements because each one advances i;
                // their order is the order on the command line.
                screenWidth = atoi(argv[++i]);
                screenHeight = atoi(argv[++i]);
                // The width fixes the scale, and the height must match it: 640 gives factor 2 and
                // allows 400 or 480, while 960 gives 3 and allows 600 or 720.
                unsigned factor = screenWidth / 320;
                // A width of 0 would pass the multiple test but makes no screen.
                if (screenWidth == 0 || screenWidth % 320
                    || (screenHeight != factor * 200 && screenHeight != factor * 240))
                {
                    printf("Screen size must be a multiple of 320x200 or 320x240!\n");
                    hasError = true;
                }
            }
        }
        else if (!strcmp(arg, "--resf"))
        {
            if (i + 2 >= argc)
            {
                printf("The resf option needs the width and/or the height argument!\n");
                hasError = true;
            }
            else
            {
                screenWidth = atoi(argv[++i]);
                screenHeight = atoi(argv[++i]);
                // Only the minimum counts here, with no multiple required. The two tests are
                // independent, so a size too small both ways prints both messages.
                if (screenWidth < 320)
                {
                    printf("Screen width must be at least 320!\n");
                    hasError = true;
                }
                if (screenHeight < 200)
                {
                    printf("Screen height must be at least 200!\n");
                    hasError = true;
                }
            }
        }
        else if (!strcmp(arg, "--bits"))
        {
            if (const char *v = needArg(i, "The bits option is missing the color depth argument!"))
            {
                screenBits = atoi(v);
                if (screenBits != 8 && screenBits != 16 && screenBits != 24 && screenBits != 32)
                {
                    printf("Screen color depth must be 8, 16, 24, or 32!\n");
                    hasError = true;
                }
            }
        }
        else if (!strcmp(arg, "--nodblbuf"))  usedoublebuffering = false;
        else if (!strcmp(arg, "--extravbls"))
        {
            if (const char *v = needArg(i, "The extravbls option is missing the vbls argument!"))
            {
                extravbls = atoi(v);
                // Zero is accepted; it is the default and means no added delay.
                if (extravbls < 0)
                {
                    printf("Extravbls must be positive!\n");
                    hasError = true;
                }
            }
        }
        else if (!strcmp(arg, "--joystick"))
        {
            if (const char *v = needArg(i, "The joystick option is missing the index argument!"))
                param_joystickindex = atoi(v);
        }
        else if (!strcmp(arg, "--joystickhat"))
        {
            if (const char *v = needArg(i, "The joystickhat option is missing the index argument!"))
                param_joystickhat = atoi(v);
        }
        else if (!strcmp(arg, "--samplerate"))
        {
            // Set before the argument is checked, which does no harm: a missing rate also sets
            // hasError, and the program exits before the flag is used.
            sampleRateGiven = true;
            if (const char *v = needArg(i, "The samplerate option is missing the rate argument!"))
            {
                param_samplerate = atoi(v);
                // The derived buffer size divides by 44100 / rate. Far below
                // the lowest rate of real devices the chip's warm-up alone
                // takes minutes and the 700 Hz music clock has no samples.
                if (param_samplerate <= 0)
                {
                    printf("The samplerate option must be positive!\n");
                    hasError = true;
                }
                else if (param_samplerate < MIN_SAMPLERATE)
                {
                    printf("The samplerate option must be at least %i!\n", MIN_SAMPLERATE);
                    hasError = true;
                }
            }
        }
        else if (!strcmp(arg, "--audiobuffer"))
        {
            // Remembers that the size was chosen by hand, so the calculation after the loop leaves
            // it alone, whichever of the two options came first.
            audioBufferGiven = true;
            if (const char *v = needArg(i, "The audiobuffer option is missing the size argument!"))
            {
                param_audiobuffer = atoi(v);
                if (param_audiobuffer <= 0)
                {
                    printf("The audiobuffer option must be positive!\n");
                    hasError = true;
                }
            }
        }
        else if (!strcmp(arg, "--mission"))
        {
            if (const char *v = needArg(i, "The mission option is missing the mission argument!"))
            {
                param_mission = atoi(v);
                if (param_mission < 0 || param_mission > 3)
                {
                    printf("The mission option must be between 0 and 3!\n");
                    hasError = true;
                }
            }
        }
        else if (!strcmp(arg, "--configdir"))
        {
            if (const char *v = needArg(i, "The configdir option is missing the dir argument!"))
            {
                size_t len = strlen(v);
                // Reserves room for an added slash and the terminator, even if the path already
                // ends in a slash. The longest accepted path is therefore 254 characters.
                if (len + 2 > sizeof(configdir))
                {
                    printf("The config directory is too long!\n");
                    hasError = true;
                }
                else
                {
                    // An empty name stays the current directory; a lone
                    // slash would put the files into the root.
                    memcpy(configdir, v, len + 1);
                    // The length test comes first because v[len - 1] would read before the string
                    // when it is empty. "saves" becomes "saves/", with the slash overwriting the
                    // copied terminator, while "saves/" stays as it is.
                    if (len > 0 && v[len - 1] != '/' && v[len - 1] != '\\')
                    {
                        configdir[len] = '/';
                        configdir[len + 1] = '\0';
                    }
                }
            }
        }
        else if (!strcmp(arg, "--gladwick"))        param_gladwick = true;
        else if (!strcmp(arg, "--ignorenumchunks")) param_ignorenumchunks = true;
        else if (!strcmp(arg, "--help"))            showHelp = true;
        else                                        hasError = true;
    }

    // A plain exit is enough because nothing has been started yet. Asking for --help also ends
    // with status 1.
    if (hasError || showHelp)
    {
        if (hasError)
            printf("\n");
        PrintHelp();
        exit(1);
    }

    // Done after the loop so that option order does not matter, and after the error exit so that
    // the rate is known to be at least 8000 and cannot divide by zero. A rate of 22050 gives
    // quotient 2 and a buffer of 1024; 11025 gives 4 and 512.
    if (sampleRateGiven && !audioBufferGiven)
    {
        // Rates above 44100 make the quotient 0; they get the largest buffer.
        int quotient = 44100 / param_samplerate;
        param_audiobuffer = quotient > 0 ? 2048 / quotient : 2048;
    }
}

// ---------------------------------------------------------------------------
// Data-set detection
// ---------------------------------------------------------------------------

static bool PathExists(const char *path)
{
    // Only the result of stat counts. Files and directories both pass, and any failure, including
    // a lack of permission on the way, reads as not existing.
    struct stat st;
    return stat(path, &st) == 0;
}

// Needs configdir as CheckParameters left it. Call it once: a second call would append the
// extension to configname and demoname again.
void CheckForEpisodes()
{
    if (configdir[0] && !PathExists(configdir))
    {
        // mkdir creates only the last part of the path, so a missing parent directory makes it
        // fail and ends the program.
        if (mkdir(configdir, 0755) != 0)
            Quit("The configuration directory \"%s\" could not be created.", configdir);
    }

    // The order is the priority: with both vswap.av4 and vswap.dr1 present, the first wins. The
    // names are relative, so the data is looked for in the current directory, not in configdir.
    static const struct { const char *file; const char *ext; int missing; } sets[] = {
        { "vswap.av4", "av4", 0 },
        { "vswap.dr3", "dr3", 3 },
        { "vswap.dr1", "dr1", 5 },
    };
    const char *found = nullptr;
    for (const auto &set : sets)
    {
        if (PathExists(set.file))
        {
            found = set.ext;
            numEpisodesMissing = set.missing;
            break;
        }
    }
    // Quit does not come back, so found is never null below.
    if (!found)
        Quit("NO ASHVANE DATA FILES to be found!");

    snprintf(extension, sizeof(extension), "%s", found);
    snprintf(graphext, sizeof(graphext), "%s", extension);
    snprintf(audioext, sizeof(audioext), "%s", extension);
    // The limit strncat takes leaves out the terminator, hence the extra 1. For SaveName it comes
    // to 13 - 9 - 1 = 3, just enough for the extension.
    strncat(configname, extension, sizeof(configname) - strlen(configname) - 1);
    strncat(SaveName, extension, sizeof(SaveName) - strlen(SaveName) - 1);
    strncat(demoname, extension, sizeof(demoname) - strlen(demoname) - 1);
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

void InitGame()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) < 0)
    {
        printf("Unable to init SDL: %s\n", SDL_GetError());
        exit(1);
    }
    // Registered only once SDL is up, so each later exit(), including those in Quit, closes SDL
    // after the game's own shutdown. abort() skips it.
    atexit(SDL_Quit);

    int numJoysticks = SDL_NumJoysticks();
    // The index can be checked only now, since SDL must be running to count the devices. A zero
    // skips the test, so a default start works without a joystick. With two devices, -1, 0 and 1
    // pass and 2 is refused.
    if (param_joystickindex && (param_joystickindex < -1 || param_joystickindex >= numJoysticks))
    {
        if (!numJoysticks)
            printf("No joysticks are available to SDL!\n");
        else
            printf("The joystick index must be between -1 and %i!\n", numJoysticks - 1);
        exit(1);
    }

    VL_SetVGAPlaneMode();
    VH_UpdateScreen();
    VH_Startup();

    IN_Startup();
    PM_Startup();
    SD_Startup();
    CA_Startup();
    US_Startup();
    InitDigiMap();
    ReadConfig();
    SetupSaveGames();
    IN_ProcessEvents();

    // Tested after the start-up calls and the event processing above, but before the graphics
    // below are cached.
    if (Keyboard[SDLK_m])
        DoJukebox();

    // The first font (also when the jukebox runs) and the status bar stay
    // cached for the whole run.
    CA_CacheGrChunk(STARTFONT);
    CA_CacheGrChunk(STATUSBARPIC);
    LoadLatchMem();
    BuildTables();
    SetupWalls();
    NewViewSize(viewsize);
    InitRedShifts();
}

// ---------------------------------------------------------------------------
// Shutdown and Quit
// ---------------------------------------------------------------------------

void ShutdownId()
{
    // SDL itself is not closed here; the handler registered in InitGame does that at exit.
    US_Shutdown();
    // Sound stops before anything it reads (page file, audio chunks) goes.
    SD_Shutdown();
    PM_Shutdown();
    IN_Shutdown();
    VL_Shutdown();
    CA_Shutdown();
}

// The message decides the kind of exit. Null or empty text is a normal end, anything else an
// error. Each path ends in exit(), so callers may rely on it not returning, except when a hook
// throws.
void Quit(const char *format, ...)
{
    // Cut at 255 characters; vsnprintf always terminates.
    char message[256] = "";
    if (format)
    {
        va_list args;
        va_start(args, format);
        vsnprintf(message, sizeof(message), format, args);
        va_end(args);
    }

    // The hook gets an empty string, not null, when there is no message. It runs before any
    // shutdown, so a throw leaves everything still running.
    if (QuitHook)
        QuitHook(message);

    // With pictable still null, the exit status is 1 even without a message, and no settings are
    // written.
    if (!pictable)
    {
        ShutdownId();
        if (message[0])
        {
            puts(message);
            // Flushed before the pause so that the text is visible while the program waits.
            fflush(stdout);
            SDL_Delay(800);
        }
        exit(1);
    }

    // Only a normal exit keeps the settings of the run.
    if (!message[0])
        WriteConfig();
    // Shutdown comes before the message is printed, and after WriteConfig, so the settings are
    // saved while the game's modules are still up.
    ShutdownId();
    if (message[0])
    {
        puts(message);
        fflush(stdout);
        SDL_Delay(1600);
        exit(1);
    }
    exit(0);
}

// Ends through abort(), so neither ShutdownId, the exit handlers nor WriteConfig run. The flush
// gets the text out first.
void DR_CheckFailed(const char *module, int line, const char *message)
{
    fprintf(stderr, "%s:%i: %s\n", module, line, message);
    fflush(stderr);
    abort();
}

// ---------------------------------------------------------------------------
// Program main
// ---------------------------------------------------------------------------

int SDL_main(int argc, char *argv[])
{
    // The order matters: CheckForEpisodes uses the configdir option, and InitGame checks the
    // joystick index.
    CheckParameters(argc, argv);
    CheckForEpisodes();
    InitGame();
    DemoLoop();
    // Reached only if DemoLoop returns. The text is not empty, so this counts as an error: status
    // 1 and no settings saved.
    Quit("Demo loop exited???");
}
