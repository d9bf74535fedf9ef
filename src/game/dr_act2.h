// dr_act2.h - the enemies: the global state table in its saved-game order,
// the hit points of every kind, the ordinary guard kinds (guard, officer,
// SS, dog, mutant), the bosses, ghosts and their projectiles, and the
// hero's victory run, with their spawns, think and action functions.
#pragma once

#include "game/dr_def.h"

// ---- the state table ----------------------------------------------------------------
//
// Every enemy, projectile and effect state is one record of statetable, in
// the order saved games count them: a saved actor's state is its distance in
// 17-byte records from s_grdstand (s_rocket is -136). The order of this
// enumeration is therefore part of the saved-game format; never insert,
// remove or reorder an entry.

enum stateindex : int
{
    // Projectiles and explosions
    ST_rocket,
    // Index 1, seven slots before ST_grdstand (index 8), so its saved distance is (1 - 8) * 17 =
    // -119. The eight entries ahead of ST_grdstand are the ones with negative distances, so a
    // stored distance has to be read back as a signed number.
    ST_smoke1,
    ST_smoke2,
    ST_smoke3,
    ST_smoke4,
    ST_boom1,
    ST_boom2,
    // Index 7, saved distance -17, the last entry before the zero point. Because distances are
    // measured from ST_grdstand, an entry added here would leave the later distances alone but
    // push the earlier ones a record further away: ST_rocket would go from -136 to -153 and old
    // saves would resolve to the wrong effect.
    ST_boom3,
    // Guard
    ST_grdstand,
    // Index 9, saved distance 17. On this side of ST_grdstand the damage runs the other way: an
    // entry added here would move this state and the ones after it 17 bytes up, while the
    // projectile entries kept their distances.
    ST_grdpath1,
    // The "s" entries are full records with their own slots, so ST_grdpath1 + 1 is ST_grdpath1s
    // (index 10), not ST_grdpath2. A walk or chase cycle of this shape takes six slots, 1, 1s, 2,
    // 3, 3s, 4, where 2 and 4 have no "s" partner. Name the wanted state rather than adding a step
    // number to the first one.
    ST_grdpath1s,
    ST_grdpath2,
    ST_grdpath3,
    ST_grdpath3s,
    ST_grdpath4,
    // Pain takes two slots, the first without a digit. Pain entries exist for the guard, officer,
    // mutant and SS groups alone; code that sends a hit actor into pain has no such state to name
    // for the dog, the ghosts or the bosses.
    ST_grdpain,
    ST_grdpain1,
    // The length of a shooting run differs by kind: three records here and for the officer, four
    // for the mutant, nine for the SS. An offset or length worked out for one kind can't be reused
    // for another.
    ST_grdshoot1,
    ST_grdshoot2,
    ST_grdshoot3,
    ST_grdchase1,
    ST_grdchase1s,
    ST_grdchase2,
    ST_grdchase3,
    ST_grdchase3s,
    ST_grdchase4,
    ST_grddie1,
    ST_grddie2,
    ST_grddie3,
    // Index 29, the last guard record. Death runs also vary in length: four records here and for
    // the SS, five for the officer and mutant, so the final record of a kind has to be picked by
    // name.
    ST_grddie4,
    // Ghosts
    ST_ghostachase1,
    // A ghost has two chase records and nothing else: there is no stand, path, pain, shoot or
    // death entry to put one in. The four pairs fill indexes 30 to 37.
    ST_ghostachase2,
    ST_ghostbchase1,
    ST_ghostbchase2,
    ST_ghostcchase1,
    ST_ghostcchase2,
    ST_ghostdchase1,
    ST_ghostdchase2,
    // Dog
    ST_dogpath1,
    // The dog group opens with the walk and has no stand, pain or shoot entries. Its first record
    // is ST_dogpath1 at index 38, so the first slot of a group is not reliably a standing state.
    ST_dogpath1s,
    ST_dogpath2,
    ST_dogpath3,
    ST_dogpath3s,
    ST_dogpath4,
    // Five jump records sit where the guard has its pain and shoot records, before the chase
    // cycle. ST_dogjump1 is index 44, saved distance (44 - 8) * 17 = 612.
    ST_dogjump1,
    ST_dogjump2,
    ST_dogjump3,
    ST_dogjump4,
    ST_dogjump5,
    ST_dogchase1,
    ST_dogchase1s,
    ST_dogchase2,
    ST_dogchase3,
    ST_dogchase3s,
    ST_dogchase4,
    ST_dogdie1,
    ST_dogdie2,
    ST_dogdie3,
    // The fourth and last death record breaks the numbering: it is ST_dogdead, and there is no
    // ST_dogdie4. It has index 58, saved distance 850.
    ST_dogdead,
    // Officer
    ST_ofcstand,
    // From stand to the fourth death record the officer group repeats the guard's layout exactly
    // 51 slots later: ST_grdpath1 is 9 and ST_ofcpath1 is 60. The match is a result of equal run
    // lengths, and it fails for the mutant and SS.
    ST_ofcpath1,
    ST_ofcpath1s,
    ST_ofcpath2,
    ST_ofcpath3,
    ST_ofcpath3s,
    ST_ofcpath4,
    ST_ofcpain,
    ST_ofcpain1,
    ST_ofcshoot1,
    ST_ofcshoot2,
    ST_ofcshoot3,
    ST_ofcchase1,
    ST_ofcchase1s,
    ST_ofcchase2,
    ST_ofcchase3,
    ST_ofcchase3s,
    ST_ofcchase4,
    ST_ofcdie1,
    ST_ofcdie2,
    ST_ofcdie3,
    ST_ofcdie4,
    // The one record the officer has beyond the guard's set. It brings the group to 23 entries,
    // against the guard's 22, and takes index 81.
    ST_ofcdie5,
    // Mutant
    ST_mutstand,
    ST_mutpath1,
    ST_mutpath1s,
    ST_mutpath2,
    ST_mutpath3,
    ST_mutpath3s,
    ST_mutpath4,
    ST_mutpain,
    ST_mutpain1,
    ST_mutshoot1,
    ST_mutshoot2,
    ST_mutshoot3,
    // This fourth shooting record ends the match with the guard layout. Up to ST_mutshoot3 a
    // mutant state lies 74 slots after its guard counterpart; from ST_mutchase1 (95, against
    // ST_grdchase1 at 20) it lies 75 after.
    ST_mutshoot4,
    ST_mutchase1,
    ST_mutchase1s,
    ST_mutchase2,
    ST_mutchase3,
    ST_mutchase3s,
    ST_mutchase4,
    ST_mutdie1,
    ST_mutdie2,
    ST_mutdie3,
    ST_mutdie4,
    ST_mutdie5,
    // SS
    ST_ssstand,
    ST_sspath1,
    ST_sspath1s,
    ST_sspath2,
    ST_sspath3,
    ST_sspath3s,
    ST_sspath4,
    ST_sspain,
    ST_sspain1,
    ST_ssshoot1,
    ST_ssshoot2,
    ST_ssshoot3,
    ST_ssshoot4,
    ST_ssshoot5,
    ST_ssshoot6,
    ST_ssshoot7,
    ST_ssshoot8,
    // With nine shooting records, the SS chase starts 18 slots after ST_ssstand (124 against 106),
    // where the guard's starts 12 after ST_grdstand (20 against 8).
    ST_ssshoot9,
    ST_sschase1,
    ST_sschase1s,
    ST_sschase2,
    ST_sschase3,
    ST_sschase3s,
    ST_sschase4,
    ST_ssdie1,
    ST_ssdie2,
    ST_ssdie3,
    ST_ssdie4,
    // Boss
    ST_bossstand,
    // From this group on, the enemies that stand, chase, die and shoot list those runs in that
    // order, with no path and no pain entries. The guard kinds list shooting before chasing and
    // dying.
    ST_bosschase1,
    ST_bosschase1s,
    ST_bosschase2,
    ST_bosschase3,
    ST_bosschase3s,
    ST_bosschase4,
    ST_bossdie1,
    ST_bossdie2,
    ST_bossdie3,
    ST_bossdie4,
    ST_bossdie5,
    // Shooting comes after dying here: ST_bossshoot1 is 146 and ST_bossdie5 is 145. A test such as
    // "index at or above the first death state" would therefore count a firing boss as dead, so
    // tests for dying need both ends of the death run.
    ST_bossshoot1,
    ST_bossshoot2,
    ST_bossshoot3,
    ST_bossshoot4,
    ST_bossshoot5,
    ST_bossshoot6,
    ST_bossshoot7,
    ST_bossshoot8,
    // Ostra
    ST_ostrastand,
    ST_ostrachase1,
    ST_ostrachase1s,
    ST_ostrachase2,
    ST_ostrachase3,
    ST_ostrachase3s,
    ST_ostrachase4,
    ST_ostradie1,
    ST_ostradie2,
    ST_ostradie3,
    // Ostra has four death records where the boss has five. Up to this point an Ostra state lies
    // 20 slots after the boss state of the same suffix; from ST_ostrashoot1 (165, against 146) it
    // lies 19 after.
    ST_ostradie4,
    ST_ostrashoot1,
    ST_ostrashoot2,
    ST_ostrashoot3,
    ST_ostrashoot4,
    ST_ostrashoot5,
    ST_ostrashoot6,
    ST_ostrashoot7,
    ST_ostrashoot8,
    // Morbek
    ST_morbekstand,
    // The first of six chase records, at index 174. Six death records and two shooting records
    // follow, a split that the Gift group repeats.
    ST_morbekchase1,
    ST_morbekchase1s,
    ST_morbekchase2,
    ST_morbekchase3,
    ST_morbekchase3s,
    ST_morbekchase4,
    ST_morbekdie1,
    ST_morbekdie2,
    ST_morbekdie3,
    ST_morbekdie4,
    ST_morbekdie5,
    ST_morbekdie6,
    ST_morbekshoot1,
    ST_morbekshoot2,
    // Syringe
    ST_needle1,
    // Projectile records are not confined to the head of the table: these four sit at indexes 188
    // to 191, next to the Morbek group, and the fire records follow the fake Vordran. A test on
    // index below 8 would miss them.
    ST_needle2,
    ST_needle3,
    ST_needle4,
    // Gift
    ST_giftstand,
    // The Gift group has the same runs and lengths as the Morbek group, 19 slots later throughout:
    // ST_morbekchase1 is 174 and ST_giftchase1 is 193.
    ST_giftchase1,
    ST_giftchase1s,
    ST_giftchase2,
    ST_giftchase3,
    ST_giftchase3s,
    ST_giftchase4,
    ST_giftdie1,
    ST_giftdie2,
    ST_giftdie3,
    ST_giftdie4,
    ST_giftdie5,
    ST_giftdie6,
    ST_giftshoot1,
    ST_giftshoot2,
    // Final boss
    ST_finalstand,
    // A single chase record, with no six-step cycle behind it: the next slot is already
    // ST_finaldie1. The whole group is five records, indexes 207 to 211, so stepping from a chase
    // state by index would land in the death run.
    ST_finalchase1,
    ST_finaldie1,
    ST_finaldie2,
    ST_finalshoot1,
    // Goo
    ST_goo1,
    // Index 213, saved distance (213 - 8) * 17 = 3485. Like the smoke and needle records, the goo
    // has numbered frames only.
    ST_goo2,
    // Fat
    ST_fatstand,
    // Stand, chase and death match the Gift layout 22 slots later (ST_giftchase1 is 193,
    // ST_fatchase1 is 215). The shooting run is longer, six records against two.
    ST_fatchase1,
    ST_fatchase1s,
    ST_fatchase2,
    ST_fatchase3,
    ST_fatchase3s,
    ST_fatchase4,
    ST_fatdie1,
    ST_fatdie2,
    ST_fatdie3,
    ST_fatdie4,
    ST_fatdie5,
    ST_fatdie6,
    ST_fatshoot1,
    ST_fatshoot2,
    ST_fatshoot3,
    ST_fatshoot4,
    ST_fatshoot5,
    ST_fatshoot6,
    // Fake Vordran
    ST_fakestand,
    ST_fakechase1,
    ST_fakechase1s,
    ST_fakechase2,
    ST_fakechase3,
    ST_fakechase3s,
    ST_fakechase4,
    ST_fakedie1,
    ST_fakedie2,
    ST_fakedie3,
    ST_fakedie4,
    ST_fakedie5,
    ST_fakedie6,
    // Nine shooting records, from index 246 to 254, equal in number to the SS run but placed after
    // the death records.
    ST_fakeshoot1,
    ST_fakeshoot2,
    ST_fakeshoot3,
    ST_fakeshoot4,
    ST_fakeshoot5,
    ST_fakeshoot6,
    ST_fakeshoot7,
    ST_fakeshoot8,
    ST_fakeshoot9,
    // Fire
    ST_fire1,
    // Index 256, immediately before the armoured Vordran's stand state at 257. The fire has two
    // records, so its next index already belongs to an enemy.
    ST_fire2,
    // Vordran in armour
    ST_mechastand,
    // The armoured form has its own complete set, with four death and six shooting records. The
    // plain Vordran below shares none of these slots, so changing from one form to the other means
    // moving to a state in a different group.
    ST_mechachase1,
    ST_mechachase1s,
    ST_mechachase2,
    ST_mechachase3,
    ST_mechachase3s,
    ST_mechachase4,
    ST_mechadie1,
    ST_mechadie2,
    ST_mechadie3,
    ST_mechadie4,
    ST_mechashoot1,
    ST_mechashoot2,
    ST_mechashoot3,
    ST_mechashoot4,
    ST_mechashoot5,
    ST_mechashoot6,
    // Vordran
    ST_vordranchase1,
    // This group has no stand entry: it opens directly with the chase at index 274. Code that
    // expects a waiting state has none to use for the plain Vordran.
    ST_vordranchase1s,
    ST_vordranchase2,
    ST_vordranchase3,
    ST_vordranchase3s,
    ST_vordranchase4,
    ST_vordrandie1,
    ST_vordrandie2,
    ST_vordrandie3,
    ST_vordrandie4,
    ST_vordrandie5,
    ST_vordrandie6,
    ST_vordrandie7,
    ST_vordrandie8,
    ST_vordrandie9,
    // Ten death records, indexes 280 to 289; no other group has more than six. Loops or arrays
    // sized for the usual death run would cut this one short.
    ST_vordrandie10,
    ST_vordranshoot1,
    ST_vordranshoot2,
    ST_vordranshoot3,
    ST_vordranshoot4,
    ST_vordranshoot5,
    ST_vordranshoot6,
    // Victory runner
    ST_rkrun1,
    // The runner uses the same six-slot cycle as the enemies' walk, including the two "s" records,
    // followed by four jump records.
    ST_rkrun1s,
    ST_rkrun2,
    ST_rkrun3,
    ST_rkrun3s,
    ST_rkrun4,
    ST_rkjump1,
    ST_rkjump2,
    ST_rkjump3,
    // Index 305, the last state, with the largest saved distance: (305 - 8) * 17 = 5049. Stored
    // distances thus run from -136 to 5049, which needs at least a signed 16-bit field.
    ST_rkjump4,
    // Not a state but the count, 306, which also sizes statetable. It has to stay last, since an
    // enumerator placed after it would have no slot in the table. Its own would-be distance, (306
    // - 8) * 17 = 5066, is a multiple of 17 yet one record past the end, so a range check is
    // needed as well as the multiple check.
    NUM_STATES
};

// Fixed by the save format, not by sizeof(statestruct), so a saved distance is an index difference
// times 17 and not the byte difference of two pointers. Going back, 34 / 17 + 8 = 10 gives
// ST_grdpath1s, while 35 is no multiple of 17 and names no state.
constexpr int STATE_RECORD_SIZE = 17;     // bytes per state in a saved game

// The extern matters: a const array at namespace scope otherwise has internal linkage, and the
// files using it would not share one table. Sharing matters because states are identified by their
// place in it. The definition has to list its records in exactly the enumeration's order, since
// the index is the sole link between the two.
extern const statestruct statetable[NUM_STATES];

// Projectiles and explosions
inline constexpr const statestruct &s_rocket = statetable[ST_rocket];
// These names are references, not copies, so &s_smoke1 is the address of element 1 and subtracting
// statetable from it gives the index. A copied statestruct would have an address outside the table
// and no valid saved distance.
inline constexpr const statestruct &s_smoke1 = statetable[ST_smoke1];
inline constexpr const statestruct &s_smoke2 = statetable[ST_smoke2];
inline constexpr const statestruct &s_smoke3 = statetable[ST_smoke3];
inline constexpr const statestruct &s_smoke4 = statetable[ST_smoke4];
inline constexpr const statestruct &s_boom1 = statetable[ST_boom1];
inline constexpr const statestruct &s_boom2 = statetable[ST_boom2];
inline constexpr const statestruct &s_boom3 = statetable[ST_boom3];
// Guard
inline constexpr const statestruct &s_grdstand = statetable[ST_grdstand];
// The name and the enumerator have to agree by hand. Every record has the same type, so binding
// s_grdpath1 to ST_grdpath2 would compile without complaint and send actors into the wrong state.
inline constexpr const statestruct &s_grdpath1 = statetable[ST_grdpath1];
inline constexpr const statestruct &s_grdpath1s = statetable[ST_grdpath1s];
inline constexpr const statestruct &s_grdpath2 = statetable[ST_grdpath2];
inline constexpr const statestruct &s_grdpath3 = statetable[ST_grdpath3];
inline constexpr const statestruct &s_grdpath3s = statetable[ST_grdpath3s];
inline constexpr const statestruct &s_grdpath4 = statetable[ST_grdpath4];
inline constexpr const statestruct &s_grdpain = statetable[ST_grdpain];
inline constexpr const statestruct &s_grdpain1 = statetable[ST_grdpain1];
inline constexpr const statestruct &s_grdshoot1 = statetable[ST_grdshoot1];
inline constexpr const statestruct &s_grdshoot2 = statetable[ST_grdshoot2];
inline constexpr const statestruct &s_grdshoot3 = statetable[ST_grdshoot3];
inline constexpr const statestruct &s_grdchase1 = statetable[ST_grdchase1];
inline constexpr const statestruct &s_grdchase1s = statetable[ST_grdchase1s];
inline constexpr const statestruct &s_grdchase2 = statetable[ST_grdchase2];
inline constexpr const statestruct &s_grdchase3 = statetable[ST_grdchase3];
inline constexpr const statestruct &s_grdchase3s = statetable[ST_grdchase3s];
inline constexpr const statestruct &s_grdchase4 = statetable[ST_grdchase4];
inline constexpr const statestruct &s_grddie1 = statetable[ST_grddie1];
inline constexpr const statestruct &s_grddie2 = statetable[ST_grddie2];
inline constexpr const statestruct &s_grddie3 = statetable[ST_grddie3];
inline constexpr const statestruct &s_grddie4 = statetable[ST_grddie4];
// Ghosts
inline constexpr const statestruct &s_ghostachase1 = statetable[ST_ghostachase1];
// The order of these references carries no meaning, unlike that of the enumeration: regrouping
// them changes no index and no saved game.
inline constexpr const statestruct &s_ghostachase2 = statetable[ST_ghostachase2];
inline constexpr const statestruct &s_ghostbchase1 = statetable[ST_ghostbchase1];
inline constexpr const statestruct &s_ghostbchase2 = statetable[ST_ghostbchase2];
inline constexpr const statestruct &s_ghostcchase1 = statetable[ST_ghostcchase1];
inline constexpr const statestruct &s_ghostcchase2 = statetable[ST_ghostcchase2];
inline constexpr const statestruct &s_ghostdchase1 = statetable[ST_ghostdchase1];
inline constexpr const statestruct &s_ghostdchase2 = statetable[ST_ghostdchase2];
// Dog
inline constexpr const statestruct &s_dogpath1 = statetable[ST_dogpath1];
// The inline lets many source files include this header and still share one reference per name. It
// needs C++17.
inline constexpr const statestruct &s_dogpath1s = statetable[ST_dogpath1s];
inline constexpr const statestruct &s_dogpath2 = statetable[ST_dogpath2];
inline constexpr const statestruct &s_dogpath3 = statetable[ST_dogpath3];
inline constexpr const statestruct &s_dogpath3s = statetable[ST_dogpath3s];
inline constexpr const statestruct &s_dogpath4 = statetable[ST_dogpath4];
inline constexpr const statestruct &s_dogjump1 = statetable[ST_dogjump1];
inline constexpr const statestruct &s_dogjump2 = statetable[ST_dogjump2];
inline constexpr const statestruct &s_dogjump3 = statetable[ST_dogjump3];
inline constexpr const statestruct &s_dogjump4 = statetable[ST_dogjump4];
inline constexpr const statestruct &s_dogjump5 = statetable[ST_dogjump5];
inline constexpr const statestruct &s_dogchase1 = statetable[ST_dogchase1];
inline constexpr const statestruct &s_dogchase1s = statetable[ST_dogchase1s];
inline constexpr const statestruct &s_dogchase2 = statetable[ST_dogchase2];
inline constexpr const statestruct &s_dogchase3 = statetable[ST_dogchase3];
inline constexpr const statestruct &s_dogchase3s = statetable[ST_dogchase3s];
inline constexpr const statestruct &s_dogchase4 = statetable[ST_dogchase4];
inline constexpr const statestruct &s_dogdie1 = statetable[ST_dogdie1];
inline constexpr const statestruct &s_dogdie2 = statetable[ST_dogdie2];
inline constexpr const statestruct &s_dogdie3 = statetable[ST_dogdie3];
inline constexpr const statestruct &s_dogdead = statetable[ST_dogdead];
// Officer
inline constexpr const statestruct &s_ofcstand = statetable[ST_ofcstand];
// constexpr covers the binding, not the contents. A file that sees just the extern declaration can
// use the address of s_ofcpath1 in a constant expression, but not the values of its fields.
inline constexpr const statestruct &s_ofcpath1 = statetable[ST_ofcpath1];
inline constexpr const statestruct &s_ofcpath1s = statetable[ST_ofcpath1s];
inline constexpr const statestruct &s_ofcpath2 = statetable[ST_ofcpath2];
inline constexpr const statestruct &s_ofcpath3 = statetable[ST_ofcpath3];
inline constexpr const statestruct &s_ofcpath3s = statetable[ST_ofcpath3s];
inline constexpr const statestruct &s_ofcpath4 = statetable[ST_ofcpath4];
inline constexpr const statestruct &s_ofcpain = statetable[ST_ofcpain];
inline constexpr const statestruct &s_ofcpain1 = statetable[ST_ofcpain1];
inline constexpr const statestruct &s_ofcshoot1 = statetable[ST_ofcshoot1];
inline constexpr const statestruct &s_ofcshoot2 = statetable[ST_ofcshoot2];
inline constexpr const statestruct &s_ofcshoot3 = statetable[ST_ofcshoot3];
inline constexpr const statestruct &s_ofcchase1 = statetable[ST_ofcchase1];
inline constexpr const statestruct &s_ofcchase1s = statetable[ST_ofcchase1s];
inline constexpr const statestruct &s_ofcchase2 = statetable[ST_ofcchase2];
inline constexpr const statestruct &s_ofcchase3 = statetable[ST_ofcchase3];
inline constexpr const statestruct &s_ofcchase3s = statetable[ST_ofcchase3s];
inline constexpr const statestruct &s_ofcchase4 = statetable[ST_ofcchase4];
inline constexpr const statestruct &s_ofcdie1 = statetable[ST_ofcdie1];
inline constexpr const statestruct &s_ofcdie2 = statetable[ST_ofcdie2];
inline constexpr const statestruct &s_ofcdie3 = statetable[ST_ofcdie3];
inline constexpr const statestruct &s_ofcdie4 = statetable[ST_ofcdie4];
inline constexpr const statestruct &s_ofcdie5 = statetable[ST_ofcdie5];
// Mutant
inline constexpr const statestruct &s_mutstand = statetable[ST_mutstand];
// Because the binding must be a constant expression, an index outside 0 to NUM_STATES - 1 is
// rejected at compile time here. Indexing statetable with a run-time value has no such check.
inline constexpr const statestruct &s_mutpath1 = statetable[ST_mutpath1];
inline constexpr const statestruct &s_mutpath1s = statetable[ST_mutpath1s];
inline constexpr const statestruct &s_mutpath2 = statetable[ST_mutpath2];
inline constexpr const statestruct &s_mutpath3 = statetable[ST_mutpath3];
inline constexpr const statestruct &s_mutpath3s = statetable[ST_mutpath3s];
inline constexpr const statestruct &s_mutpath4 = statetable[ST_mutpath4];
inline constexpr const statestruct &s_mutpain = statetable[ST_mutpain];
inline constexpr const statestruct &s_mutpain1 = statetable[ST_mutpain1];
inline constexpr const statestruct &s_mutshoot1 = statetable[ST_mutshoot1];
inline constexpr const statestruct &s_mutshoot2 = statetable[ST_mutshoot2];
inline constexpr const statestruct &s_mutshoot3 = statetable[ST_mutshoot3];
inline constexpr const statestruct &s_mutshoot4 = statetable[ST_mutshoot4];
inline constexpr const statestruct &s_mutchase1 = statetable[ST_mutchase1];
inline constexpr const statestruct &s_mutchase1s = statetable[ST_mutchase1s];
inline constexpr const statestruct &s_mutchase2 = statetable[ST_mutchase2];
inline constexpr const statestruct &s_mutchase3 = statetable[ST_mutchase3];
inline constexpr const statestruct &s_mutchase3s = statetable[ST_mutchase3s];
inline constexpr const statestruct &s_mutchase4 = statetable[ST_mutchase4];
inline constexpr const statestruct &s_mutdie1 = statetable[ST_mutdie1];
inline constexpr const statestruct &s_mutdie2 = statetable[ST_mutdie2];
inline constexpr const statestruct &s_mutdie3 = statetable[ST_mutdie3];
inline constexpr const statestruct &s_mutdie4 = statetable[ST_mutdie4];
inline constexpr const statestruct &s_mutdie5 = statetable[ST_mutdie5];
// SS
inline constexpr const statestruct &s_ssstand = statetable[ST_ssstand];
// The references are bound before any run-time initialisation, so another file's static data can
// take the address of s_sspath1 without depending on the order in which source files are
// initialised.
inline constexpr const statestruct &s_sspath1 = statetable[ST_sspath1];
inline constexpr const statestruct &s_sspath1s = statetable[ST_sspath1s];
inline constexpr const statestruct &s_sspath2 = statetable[ST_sspath2];
inline constexpr const statestruct &s_sspath3 = statetable[ST_sspath3];
inline constexpr const statestruct &s_sspath3s = statetable[ST_sspath3s];
inline constexpr const statestruct &s_sspath4 = statetable[ST_sspath4];
inline constexpr const statestruct &s_sspain = statetable[ST_sspain];
inline constexpr const statestruct &s_sspain1 = statetable[ST_sspain1];
inline constexpr const statestruct &s_ssshoot1 = statetable[ST_ssshoot1];
inline constexpr const statestruct &s_ssshoot2 = statetable[ST_ssshoot2];
inline constexpr const statestruct &s_ssshoot3 = statetable[ST_ssshoot3];
inline constexpr const statestruct &s_ssshoot4 = statetable[ST_ssshoot4];
inline constexpr const statestruct &s_ssshoot5 = statetable[ST_ssshoot5];
inline constexpr const statestruct &s_ssshoot6 = statetable[ST_ssshoot6];
inline constexpr const statestruct &s_ssshoot7 = statetable[ST_ssshoot7];
inline constexpr const statestruct &s_ssshoot8 = statetable[ST_ssshoot8];
inline constexpr const statestruct &s_ssshoot9 = statetable[ST_ssshoot9];
inline constexpr const statestruct &s_sschase1 = statetable[ST_sschase1];
inline constexpr const statestruct &s_sschase1s = statetable[ST_sschase1s];
inline constexpr const statestruct &s_sschase2 = statetable[ST_sschase2];
inline constexpr const statestruct &s_sschase3 = statetable[ST_sschase3];
inline constexpr const statestruct &s_sschase3s = statetable[ST_sschase3s];
inline constexpr const statestruct &s_sschase4 = statetable[ST_sschase4];
inline constexpr const statestruct &s_ssdie1 = statetable[ST_ssdie1];
inline constexpr const statestruct &s_ssdie2 = statetable[ST_ssdie2];
inline constexpr const statestruct &s_ssdie3 = statetable[ST_ssdie3];
inline constexpr const statestruct &s_ssdie4 = statetable[ST_ssdie4];
// Boss
inline constexpr const statestruct &s_bossstand = statetable[ST_bossstand];
// One record serves every actor that is in that state at the same moment, and it is const.
// Anything that differs between two actors, such as time left or hit points, has to be kept per
// actor and not in the state.
inline constexpr const statestruct &s_bosschase1 = statetable[ST_bosschase1];
inline constexpr const statestruct &s_bosschase1s = statetable[ST_bosschase1s];
inline constexpr const statestruct &s_bosschase2 = statetable[ST_bosschase2];
inline constexpr const statestruct &s_bosschase3 = statetable[ST_bosschase3];
inline constexpr const statestruct &s_bosschase3s = statetable[ST_bosschase3s];
inline constexpr const statestruct &s_bosschase4 = statetable[ST_bosschase4];
inline constexpr const statestruct &s_bossdie1 = statetable[ST_bossdie1];
inline constexpr const statestruct &s_bossdie2 = statetable[ST_bossdie2];
inline constexpr const statestruct &s_bossdie3 = statetable[ST_bossdie3];
inline constexpr const statestruct &s_bossdie4 = statetable[ST_bossdie4];
inline constexpr const statestruct &s_bossdie5 = statetable[ST_bossdie5];
inline constexpr const statestruct &s_bossshoot1 = statetable[ST_bossshoot1];
inline constexpr const statestruct &s_bossshoot2 = statetable[ST_bossshoot2];
inline constexpr const statestruct &s_bossshoot3 = statetable[ST_bossshoot3];
inline constexpr const statestruct &s_bossshoot4 = statetable[ST_bossshoot4];
inline constexpr const statestruct &s_bossshoot5 = statetable[ST_bossshoot5];
inline constexpr const statestruct &s_bossshoot6 = statetable[ST_bossshoot6];
inline constexpr const statestruct &s_bossshoot7 = statetable[ST_bossshoot7];
inline constexpr const statestruct &s_bossshoot8 = statetable[ST_bossshoot8];
// Ostra
inline constexpr const statestruct &s_ostrastand = statetable[ST_ostrastand];
inline constexpr const statestruct &s_ostrachase1 = statetable[ST_ostrachase1];
inline constexpr const statestruct &s_ostrachase1s = statetable[ST_ostrachase1s];
inline constexpr const statestruct &s_ostrachase2 = statetable[ST_ostrachase2];
inline constexpr const statestruct &s_ostrachase3 = statetable[ST_ostrachase3];
inline constexpr const statestruct &s_ostrachase3s = statetable[ST_ostrachase3s];
inline constexpr const statestruct &s_ostrachase4 = statetable[ST_ostrachase4];
inline constexpr const statestruct &s_ostradie1 = statetable[ST_ostradie1];
inline constexpr const statestruct &s_ostradie2 = statetable[ST_ostradie2];
inline constexpr const statestruct &s_ostradie3 = statetable[ST_ostradie3];
inline constexpr const statestruct &s_ostradie4 = statetable[ST_ostradie4];
inline constexpr const statestruct &s_ostrashoot1 = statetable[ST_ostrashoot1];
inline constexpr const statestruct &s_ostrashoot2 = statetable[ST_ostrashoot2];
inline constexpr const statestruct &s_ostrashoot3 = statetable[ST_ostrashoot3];
inline constexpr const statestruct &s_ostrashoot4 = statetable[ST_ostrashoot4];
inline constexpr const statestruct &s_ostrashoot5 = statetable[ST_ostrashoot5];
inline constexpr const statestruct &s_ostrashoot6 = statetable[ST_ostrashoot6];
inline constexpr const statestruct &s_ostrashoot7 = statetable[ST_ostrashoot7];
inline constexpr const statestruct &s_ostrashoot8 = statetable[ST_ostrashoot8];
// Morbek
inline constexpr const statestruct &s_morbekstand = statetable[ST_morbekstand];
inline constexpr const statestruct &s_morbekchase1 = statetable[ST_morbekchase1];
inline constexpr const statestruct &s_morbekchase1s = statetable[ST_morbekchase1s];
inline constexpr const statestruct &s_morbekchase2 = statetable[ST_morbekchase2];
inline constexpr const statestruct &s_morbekchase3 = statetable[ST_morbekchase3];
inline constexpr const statestruct &s_morbekchase3s = statetable[ST_morbekchase3s];
inline constexpr const statestruct &s_morbekchase4 = statetable[ST_morbekchase4];
inline constexpr const statestruct &s_morbekdie1 = statetable[ST_morbekdie1];
inline constexpr const statestruct &s_morbekdie2 = statetable[ST_morbekdie2];
inline constexpr const statestruct &s_morbekdie3 = statetable[ST_morbekdie3];
inline constexpr const statestruct &s_morbekdie4 = statetable[ST_morbekdie4];
inline constexpr const statestruct &s_morbekdie5 = statetable[ST_morbekdie5];
inline constexpr const statestruct &s_morbekdie6 = statetable[ST_morbekdie6];
inline constexpr const statestruct &s_morbekshoot1 = statetable[ST_morbekshoot1];
inline constexpr const statestruct &s_morbekshoot2 = statetable[ST_morbekshoot2];
// Syringe
inline constexpr const statestruct &s_needle1 = statetable[ST_needle1];
inline constexpr const statestruct &s_needle2 = statetable[ST_needle2];
inline constexpr const statestruct &s_needle3 = statetable[ST_needle3];
inline constexpr const statestruct &s_needle4 = statetable[ST_needle4];
// Gift
inline constexpr const statestruct &s_giftstand = statetable[ST_giftstand];
inline constexpr const statestruct &s_giftchase1 = statetable[ST_giftchase1];
inline constexpr const statestruct &s_giftchase1s = statetable[ST_giftchase1s];
inline constexpr const statestruct &s_giftchase2 = statetable[ST_giftchase2];
inline constexpr const statestruct &s_giftchase3 = statetable[ST_giftchase3];
inline constexpr const statestruct &s_giftchase3s = statetable[ST_giftchase3s];
inline constexpr const statestruct &s_giftchase4 = statetable[ST_giftchase4];
inline constexpr const statestruct &s_giftdie1 = statetable[ST_giftdie1];
inline constexpr const statestruct &s_giftdie2 = statetable[ST_giftdie2];
inline constexpr const statestruct &s_giftdie3 = statetable[ST_giftdie3];
inline constexpr const statestruct &s_giftdie4 = statetable[ST_giftdie4];
inline constexpr const statestruct &s_giftdie5 = statetable[ST_giftdie5];
inline constexpr const statestruct &s_giftdie6 = statetable[ST_giftdie6];
inline constexpr const statestruct &s_giftshoot1 = statetable[ST_giftshoot1];
inline constexpr const statestruct &s_giftshoot2 = statetable[ST_giftshoot2];
// Final boss
inline constexpr const statestruct &s_finalstand = statetable[ST_finalstand];
// There is no s_finalchase2. Code copied from another boss that names later chase states needs
// changing for this one.
inline constexpr const statestruct &s_finalchase1 = statetable[ST_finalchase1];
inline constexpr const statestruct &s_finaldie1 = statetable[ST_finaldie1];
inline constexpr const statestruct &s_finaldie2 = statetable[ST_finaldie2];
inline constexpr const statestruct &s_finalshoot1 = statetable[ST_finalshoot1];
// Goo
inline constexpr const statestruct &s_goo1 = statetable[ST_goo1];
inline constexpr const statestruct &s_goo2 = statetable[ST_goo2];
// Fat
inline constexpr const statestruct &s_fatstand = statetable[ST_fatstand];
inline constexpr const statestruct &s_fatchase1 = statetable[ST_fatchase1];
inline constexpr const statestruct &s_fatchase1s = statetable[ST_fatchase1s];
inline constexpr const statestruct &s_fatchase2 = statetable[ST_fatchase2];
inline constexpr const statestruct &s_fatchase3 = statetable[ST_fatchase3];
inline constexpr const statestruct &s_fatchase3s = statetable[ST_fatchase3s];
inline constexpr const statestruct &s_fatchase4 = statetable[ST_fatchase4];
inline constexpr const statestruct &s_fatdie1 = statetable[ST_fatdie1];
inline constexpr const statestruct &s_fatdie2 = statetable[ST_fatdie2];
inline constexpr const statestruct &s_fatdie3 = statetable[ST_fatdie3];
inline constexpr const statestruct &s_fatdie4 = statetable[ST_fatdie4];
inline constexpr const statestruct &s_fatdie5 = statetable[ST_fatdie5];
inline constexpr const statestruct &s_fatdie6 = statetable[ST_fatdie6];
inline constexpr const statestruct &s_fatshoot1 = statetable[ST_fatshoot1];
inline constexpr const statestruct &s_fatshoot2 = statetable[ST_fatshoot2];
inline constexpr const statestruct &s_fatshoot3 = statetable[ST_fatshoot3];
inline constexpr const statestruct &s_fatshoot4 = statetable[ST_fatshoot4];
inline constexpr const statestruct &s_fatshoot5 = statetable[ST_fatshoot5];
inline constexpr const statestruct &s_fatshoot6 = statetable[ST_fatshoot6];
// Fake Vordran
inline constexpr const statestruct &s_fakestand = statetable[ST_fakestand];
inline constexpr const statestruct &s_fakechase1 = statetable[ST_fakechase1];
inline constexpr const statestruct &s_fakechase1s = statetable[ST_fakechase1s];
inline constexpr const statestruct &s_fakechase2 = statetable[ST_fakechase2];
inline constexpr const statestruct &s_fakechase3 = statetable[ST_fakechase3];
inline constexpr const statestruct &s_fakechase3s = statetable[ST_fakechase3s];
inline constexpr const statestruct &s_fakechase4 = statetable[ST_fakechase4];
inline constexpr const statestruct &s_fakedie1 = statetable[ST_fakedie1];
inline constexpr const statestruct &s_fakedie2 = statetable[ST_fakedie2];
inline constexpr const statestruct &s_fakedie3 = statetable[ST_fakedie3];
inline constexpr const statestruct &s_fakedie4 = statetable[ST_fakedie4];
inline constexpr const statestruct &s_fakedie5 = statetable[ST_fakedie5];
inline constexpr const statestruct &s_fakedie6 = statetable[ST_fakedie6];
inline constexpr const statestruct &s_fakeshoot1 = statetable[ST_fakeshoot1];
inline constexpr const statestruct &s_fakeshoot2 = statetable[ST_fakeshoot2];
inline constexpr const statestruct &s_fakeshoot3 = statetable[ST_fakeshoot3];
inline constexpr const statestruct &s_fakeshoot4 = statetable[ST_fakeshoot4];
inline constexpr const statestruct &s_fakeshoot5 = statetable[ST_fakeshoot5];
inline constexpr const statestruct &s_fakeshoot6 = statetable[ST_fakeshoot6];
inline constexpr const statestruct &s_fakeshoot7 = statetable[ST_fakeshoot7];
inline constexpr const statestruct &s_fakeshoot8 = statetable[ST_fakeshoot8];
inline constexpr const statestruct &s_fakeshoot9 = statetable[ST_fakeshoot9];
// Fire
inline constexpr const statestruct &s_fire1 = statetable[ST_fire1];
inline constexpr const statestruct &s_fire2 = statetable[ST_fire2];
// Vordran in armour
inline constexpr const statestruct &s_mechastand = statetable[ST_mechastand];
inline constexpr const statestruct &s_mechachase1 = statetable[ST_mechachase1];
inline constexpr const statestruct &s_mechachase1s = statetable[ST_mechachase1s];
inline constexpr const statestruct &s_mechachase2 = statetable[ST_mechachase2];
inline constexpr const statestruct &s_mechachase3 = statetable[ST_mechachase3];
inline constexpr const statestruct &s_mechachase3s = statetable[ST_mechachase3s];
inline constexpr const statestruct &s_mechachase4 = statetable[ST_mechachase4];
inline constexpr const statestruct &s_mechadie1 = statetable[ST_mechadie1];
inline constexpr const statestruct &s_mechadie2 = statetable[ST_mechadie2];
inline constexpr const statestruct &s_mechadie3 = statetable[ST_mechadie3];
inline constexpr const statestruct &s_mechadie4 = statetable[ST_mechadie4];
inline constexpr const statestruct &s_mechashoot1 = statetable[ST_mechashoot1];
inline constexpr const statestruct &s_mechashoot2 = statetable[ST_mechashoot2];
inline constexpr const statestruct &s_mechashoot3 = statetable[ST_mechashoot3];
inline constexpr const statestruct &s_mechashoot4 = statetable[ST_mechashoot4];
inline constexpr const statestruct &s_mechashoot5 = statetable[ST_mechashoot5];
inline constexpr const statestruct &s_mechashoot6 = statetable[ST_mechashoot6];
// Vordran
inline constexpr const statestruct &s_vordranchase1 = statetable[ST_vordranchase1];
// No s_vordranstand exists, and the SpawnVordran declared below makes the armoured form, whose
// states are the s_mecha set. Take care not to pair that spawn with these names.
inline constexpr const statestruct &s_vordranchase1s = statetable[ST_vordranchase1s];
inline constexpr const statestruct &s_vordranchase2 = statetable[ST_vordranchase2];
inline constexpr const statestruct &s_vordranchase3 = statetable[ST_vordranchase3];
inline constexpr const statestruct &s_vordranchase3s = statetable[ST_vordranchase3s];
inline constexpr const statestruct &s_vordranchase4 = statetable[ST_vordranchase4];
inline constexpr const statestruct &s_vordrandie1 = statetable[ST_vordrandie1];
inline constexpr const statestruct &s_vordrandie2 = statetable[ST_vordrandie2];
inline constexpr const statestruct &s_vordrandie3 = statetable[ST_vordrandie3];
inline constexpr const statestruct &s_vordrandie4 = statetable[ST_vordrandie4];
inline constexpr const statestruct &s_vordrandie5 = statetable[ST_vordrandie5];
inline constexpr const statestruct &s_vordrandie6 = statetable[ST_vordrandie6];
inline constexpr const statestruct &s_vordrandie7 = statetable[ST_vordrandie7];
inline constexpr const statestruct &s_vordrandie8 = statetable[ST_vordrandie8];
inline constexpr const statestruct &s_vordrandie9 = statetable[ST_vordrandie9];
inline constexpr const statestruct &s_vordrandie10 = statetable[ST_vordrandie10];
inline constexpr const statestruct &s_vordranshoot1 = statetable[ST_vordranshoot1];
inline constexpr const statestruct &s_vordranshoot2 = statetable[ST_vordranshoot2];
inline constexpr const statestruct &s_vordranshoot3 = statetable[ST_vordranshoot3];
inline constexpr const statestruct &s_vordranshoot4 = statetable[ST_vordranshoot4];
inline constexpr const statestruct &s_vordranshoot5 = statetable[ST_vordranshoot5];
inline constexpr const statestruct &s_vordranshoot6 = statetable[ST_vordranshoot6];
// Victory runner
inline constexpr const statestruct &s_rkrun1 = statetable[ST_rkrun1];
inline constexpr const statestruct &s_rkrun1s = statetable[ST_rkrun1s];
inline constexpr const statestruct &s_rkrun2 = statetable[ST_rkrun2];
inline constexpr const statestruct &s_rkrun3 = statetable[ST_rkrun3];
inline constexpr const statestruct &s_rkrun3s = statetable[ST_rkrun3s];
inline constexpr const statestruct &s_rkrun4 = statetable[ST_rkrun4];
inline constexpr const statestruct &s_rkjump1 = statetable[ST_rkjump1];
inline constexpr const statestruct &s_rkjump2 = statetable[ST_rkjump2];
inline constexpr const statestruct &s_rkjump3 = statetable[ST_rkjump3];
// statetable[305], the last element. With it each of the 306 enumerators has its reference, so a
// new state would need both an enumerator and a line here as well as its record in the table.
inline constexpr const statestruct &s_rkjump4 = statetable[ST_rkjump4];

// Saved-game form of a state: the signed byte distance from s_grdstand.
int32_t StateSaveDistance(const statestruct *state);
// The state a stored distance names, or null unless it is a multiple of 17
// inside the table.
const statestruct *StateFromSaveDistance(int32_t distance);

// ---- hit points ------------------------------------------------------------------------

constexpr int NUM_DIFFICULTIES = 4;
// This 17 counts enemy kinds and has nothing to do with STATE_RECORD_SIZE, which happens to be 17
// too; changing one must not change the other.
constexpr int NUM_ENEMY_KINDS  = 17;       // enemy_t 0..16
// Difficulty comes first, 0 to 3, then the enemy_t value, 0 to 16, used directly as the column.
// The last valid element is [3][16]. Swapping the subscripts still compiles but reads the wrong
// number or runs off the table. Entries are 16-bit, so none can exceed 32767.
extern const int16_t starthitpoints[NUM_DIFFICULTIES][NUM_ENEMY_KINDS];

// ---- the guard kinds ---------------------------------------------------------------------

// Facing: 0 east, 1 north, 2 west, 3 south.
void SpawnStand(enemy_t which, int tilex, int tiley, int dir);
// Takes the same arguments as SpawnStand, with dir in the same 0 to 3 code, so the compiler can't
// catch a call to the wrong one of the two. Both accept any enemy_t, though the dog has path
// states and no stand state.
void SpawnPatrol(enemy_t which, int tilex, int tiley, int dir);
// Has neither a kind nor a facing argument: a corpse placed this way is a guard, and other kinds
// can't be asked for.
void SpawnDeadGuard(int tilex, int tiley);

// Returns nothing, so a caller can't test a result directly and has to look at what the call
// leaves behind, for instance in the actor it was given.
void SelectPathDir(objstruct *ob);

// The T_ and A_ functions here share one signature, void with an objstruct pointer, so one
// function pointer type can hold any of them. Changing the parameters or return type of a single
// one would break that.
void T_Stand(objstruct *ob);
void T_Path(objstruct *ob);
void T_Chase(objstruct *ob);
// Kept apart from T_Chase, in line with the dog's state group, which has jump records and no
// shooting records. A change to the chase of the other kinds has to be considered here separately.
void T_DogChase(objstruct *ob);
void T_Shoot(objstruct *ob);
void T_Bite(objstruct *ob);
void A_DeathScream(objstruct *ob);

// ---- bosses, ghosts and projectiles --------------------------------------------------------

// Each boss waits standing until it sees the player or is hit.
void SpawnBoss(int tilex, int tiley);
// The boss spawns take a tile and no facing or kind, unlike SpawnStand. Swapped x and y can't be
// caught by the compiler, as both are plain ints.
void SpawnOstra(int tilex, int tiley);
void SpawnMorbeks(int tilex, int tiley);
void SpawnGift(int tilex, int tiley);
void SpawnFat(int tilex, int tiley);
// The fake has its own states and its own think function, T_Fake; it is a separate enemy from the
// one SpawnVordran makes, despite the similar names.
void SpawnFakeVordran(int tilex, int tiley);
void SpawnVordran(int tilex, int tiley);       // the armoured one
void SpawnFinalBoss(int tilex, int tiley);
// which: 9 to 12 (en_ghost_a .. en_ghost_b).
void SpawnGhosts(int which, int tilex, int tiley);

void T_Morbek(objstruct *ob);
// One function serves two enemies whose state groups differ in shape: Gift has six chase records
// and two for shooting, the final boss one of each. A change here has to hold for both.
void T_Gift(objstruct *ob);                     // Gift and the final boss
void T_Fat(objstruct *ob);
void T_Fake(objstruct *ob);
void T_Ghosts(objstruct *ob);
// ProjectileTryMove, declared below, takes just the actor and tests the position stored in it. A
// new position therefore has to be written to the actor before the test, and a false answer means
// the actor already stands in a blocked place.
void T_Projectile(objstruct *ob);
void T_MorbekThrow(objstruct *ob);
void T_GiftThrow(objstruct *ob);
void T_FakeFire(objstruct *ob);
void A_Smoke(objstruct *ob);
void A_VordranMorph(objstruct *ob);
void A_MechaSound(objstruct *ob);
void A_Slurpie(objstruct *ob);
void A_Victory(objstruct *ob);

// True when a projectile's box at its position is free of walls and doors.
bool ProjectileTryMove(objstruct *ob);

// The flight angle (0..359 degrees) from one position toward another.
int ThrowAngle(fixed fromx, fixed fromy, fixed tox, fixed toy);

// ---- the victory run -------------------------------------------------------------------------

void SpawnRKVictory();
// Works on the actor it is handed, whereas SpawnRKVictory has no parameters; the runner's starting
// place therefore has to come from game state that is set before that spawn is called.
void T_RKRun(objstruct *ob);
void T_RKJump(objstruct *ob);
void T_RKYell(objstruct *ob);
void T_RKDone(objstruct *ob);
