// dr_act2.cpp - the enemies' state table, their hit points, and the
// ordinary guard kinds: guard, officer, SS, dog and mutant, standing or
// patrolling until they notice the player, then chasing, shooting or
// biting, taking pain and dying. The bosses, ghosts and projectiles and the
// victory run have their own sections at the end.
#include "game/dr_act2.h"

#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_agent.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "game/dr_state.h"
#include "sound/kt_sd.h"
#include "ui/kt_us_1.h"

#include <cmath>
#include <cstdlib>

// ---- the state table ----------------------------------------------------------------
//
// Rows: rotate, shape, duration, think, action, next.

constexpr statestruct statetable[NUM_STATES] = {
    // Projectiles and explosions
    {1, 370, 3, T_Projectile, A_Smoke, &statetable[ST_rocket]},      // s_rocket
    {0, 378, 3, nullptr, nullptr, &statetable[ST_smoke2]},                                       // s_smoke1
    {0, 379, 3, nullptr, nullptr, &statetable[ST_smoke3]},                                       // s_smoke2
    {0, 380, 3, nullptr, nullptr, &statetable[ST_smoke4]},                                       // s_smoke3
    {0, 381, 3, nullptr, nullptr, nullptr},                                                      // s_smoke4
    {0, 382, 6, nullptr, nullptr, &statetable[ST_boom2]},                                        // s_boom1
    {0, 383, 6, nullptr, nullptr, &statetable[ST_boom3]},                                        // s_boom2
    {0, 384, 6, nullptr, nullptr, nullptr},                                                      // s_boom3
    // Guard
    {1, 50, 0, T_Stand, nullptr, &statetable[ST_grdstand]},                                      // s_grdstand
    {1, 58, 20, T_Path, nullptr, &statetable[ST_grdpath1s]},                                     // s_grdpath1
    {1, 58, 5, nullptr, nullptr, &statetable[ST_grdpath2]},                                      // s_grdpath1s
    {1, 66, 15, T_Path, nullptr, &statetable[ST_grdpath3]},                                      // s_grdpath2
    {1, 74, 20, T_Path, nullptr, &statetable[ST_grdpath3s]},                                     // s_grdpath3
    {1, 74, 5, nullptr, nullptr, &statetable[ST_grdpath4]},                                      // s_grdpath3s
    {1, 82, 15, T_Path, nullptr, &statetable[ST_grdpath1]},                                      // s_grdpath4
    {2, 90, 10, nullptr, nullptr, &statetable[ST_grdchase1]},                                    // s_grdpain
    {2, 94, 10, nullptr, nullptr, &statetable[ST_grdchase1]},                                    // s_grdpain1
    {0, 96, 20, nullptr, nullptr, &statetable[ST_grdshoot2]},                                    // s_grdshoot1
    {0, 97, 20, nullptr, T_Shoot, &statetable[ST_grdshoot3]},                                    // s_grdshoot2
    {0, 98, 20, nullptr, nullptr, &statetable[ST_grdchase1]},                                    // s_grdshoot3
    {1, 58, 10, T_Chase, nullptr, &statetable[ST_grdchase1s]},                                   // s_grdchase1
    {1, 58, 3, nullptr, nullptr, &statetable[ST_grdchase2]},                                     // s_grdchase1s
    {1, 66, 8, T_Chase, nullptr, &statetable[ST_grdchase3]},                                     // s_grdchase2
    {1, 74, 10, T_Chase, nullptr, &statetable[ST_grdchase3s]},                                   // s_grdchase3
    {1, 74, 3, nullptr, nullptr, &statetable[ST_grdchase4]},                                     // s_grdchase3s
    {1, 82, 8, T_Chase, nullptr, &statetable[ST_grdchase1]},                                     // s_grdchase4
    {0, 91, 15, nullptr, A_DeathScream, &statetable[ST_grddie2]},                                // s_grddie1
    {0, 92, 15, nullptr, nullptr, &statetable[ST_grddie3]},                                      // s_grddie2
    {0, 93, 15, nullptr, nullptr, &statetable[ST_grddie4]},                                      // s_grddie3
    {0, 95, 0, nullptr, nullptr, &statetable[ST_grddie4]},                                       // s_grddie4
    // Ghosts
    {0, 288, 10, T_Ghosts, nullptr, &statetable[ST_ghostachase2]},                 // s_ghostachase1
    {0, 289, 10, T_Ghosts, nullptr, &statetable[ST_ghostachase1]},                 // s_ghostachase2
    {0, 294, 10, T_Ghosts, nullptr, &statetable[ST_ghostbchase2]},                 // s_ghostbchase1
    {0, 295, 10, T_Ghosts, nullptr, &statetable[ST_ghostbchase1]},                 // s_ghostbchase2
    {0, 290, 10, T_Ghosts, nullptr, &statetable[ST_ghostcchase2]},                 // s_ghostcchase1
    {0, 291, 10, T_Ghosts, nullptr, &statetable[ST_ghostcchase1]},                 // s_ghostcchase2
    {0, 292, 10, T_Ghosts, nullptr, &statetable[ST_ghostdchase2]},                 // s_ghostdchase1
    {0, 293, 10, T_Ghosts, nullptr, &statetable[ST_ghostdchase1]},                 // s_ghostdchase2
    // Dog
    {1, 99, 20, T_Path, nullptr, &statetable[ST_dogpath1s]},                                     // s_dogpath1
    {1, 99, 5, nullptr, nullptr, &statetable[ST_dogpath2]},                                      // s_dogpath1s
    {1, 107, 15, T_Path, nullptr, &statetable[ST_dogpath3]},                                     // s_dogpath2
    {1, 115, 20, T_Path, nullptr, &statetable[ST_dogpath3s]},                                    // s_dogpath3
    {1, 115, 5, nullptr, nullptr, &statetable[ST_dogpath4]},                                     // s_dogpath3s
    {1, 123, 15, T_Path, nullptr, &statetable[ST_dogpath1]},                                     // s_dogpath4
    {0, 135, 10, nullptr, nullptr, &statetable[ST_dogjump2]},                                    // s_dogjump1
    {0, 136, 10, nullptr, T_Bite, &statetable[ST_dogjump3]},                                     // s_dogjump2
    {0, 137, 10, nullptr, nullptr, &statetable[ST_dogjump4]},                                    // s_dogjump3
    {0, 135, 10, nullptr, nullptr, &statetable[ST_dogjump5]},                                    // s_dogjump4
    {0, 99, 10, nullptr, nullptr, &statetable[ST_dogchase1]},                                    // s_dogjump5
    {1, 99, 10, T_DogChase, nullptr, &statetable[ST_dogchase1s]},                                // s_dogchase1
    {1, 99, 3, nullptr, nullptr, &statetable[ST_dogchase2]},                                     // s_dogchase1s
    {1, 107, 8, T_DogChase, nullptr, &statetable[ST_dogchase3]},                                 // s_dogchase2
    {1, 115, 10, T_DogChase, nullptr, &statetable[ST_dogchase3s]},                               // s_dogchase3
    {1, 115, 3, nullptr, nullptr, &statetable[ST_dogchase4]},                                    // s_dogchase3s
    {1, 123, 8, T_DogChase, nullptr, &statetable[ST_dogchase1]},                                 // s_dogchase4
    {0, 131, 15, nullptr, A_DeathScream, &statetable[ST_dogdie2]},                               // s_dogdie1
    {0, 132, 15, nullptr, nullptr, &statetable[ST_dogdie3]},                                     // s_dogdie2
    {0, 133, 15, nullptr, nullptr, &statetable[ST_dogdead]},                                     // s_dogdie3
    {0, 134, 15, nullptr, nullptr, &statetable[ST_dogdead]},                                     // s_dogdead
    // Officer
    {1, 238, 0, T_Stand, nullptr, &statetable[ST_ofcstand]},                                     // s_ofcstand
    {1, 246, 20, T_Path, nullptr, &statetable[ST_ofcpath1s]},                                    // s_ofcpath1
    {1, 246, 5, nullptr, nullptr, &statetable[ST_ofcpath2]},                                     // s_ofcpath1s
    {1, 254, 15, T_Path, nullptr, &statetable[ST_ofcpath3]},                                     // s_ofcpath2
    {1, 262, 20, T_Path, nullptr, &statetable[ST_ofcpath3s]},                                    // s_ofcpath3
    {1, 262, 5, nullptr, nullptr, &statetable[ST_ofcpath4]},                                     // s_ofcpath3s
    {1, 270, 15, T_Path, nullptr, &statetable[ST_ofcpath1]},                                     // s_ofcpath4
    {2, 278, 10, nullptr, nullptr, &statetable[ST_ofcchase1]},                                   // s_ofcpain
    {2, 282, 10, nullptr, nullptr, &statetable[ST_ofcchase1]},                                   // s_ofcpain1
    {0, 285, 6, nullptr, nullptr, &statetable[ST_ofcshoot2]},                                    // s_ofcshoot1
    {0, 286, 20, nullptr, T_Shoot, &statetable[ST_ofcshoot3]},                                   // s_ofcshoot2
    {0, 287, 10, nullptr, nullptr, &statetable[ST_ofcchase1]},                                   // s_ofcshoot3
    {1, 246, 10, T_Chase, nullptr, &statetable[ST_ofcchase1s]},                                  // s_ofcchase1
    {1, 246, 3, nullptr, nullptr, &statetable[ST_ofcchase2]},                                    // s_ofcchase1s
    {1, 254, 8, T_Chase, nullptr, &statetable[ST_ofcchase3]},                                    // s_ofcchase2
    {1, 262, 10, T_Chase, nullptr, &statetable[ST_ofcchase3s]},                                  // s_ofcchase3
    {1, 262, 3, nullptr, nullptr, &statetable[ST_ofcchase4]},                                    // s_ofcchase3s
    {1, 270, 8, T_Chase, nullptr, &statetable[ST_ofcchase1]},                                    // s_ofcchase4
    {0, 279, 11, nullptr, A_DeathScream, &statetable[ST_ofcdie2]},                               // s_ofcdie1
    {0, 280, 11, nullptr, nullptr, &statetable[ST_ofcdie3]},                                     // s_ofcdie2
    {0, 281, 11, nullptr, nullptr, &statetable[ST_ofcdie4]},                                     // s_ofcdie3
    {0, 283, 11, nullptr, nullptr, &statetable[ST_ofcdie5]},                                     // s_ofcdie4
    {0, 284, 0, nullptr, nullptr, &statetable[ST_ofcdie5]},                                      // s_ofcdie5
    // Mutant
    {1, 187, 0, T_Stand, nullptr, &statetable[ST_mutstand]},                                     // s_mutstand
    {1, 195, 20, T_Path, nullptr, &statetable[ST_mutpath1s]},                                    // s_mutpath1
    {1, 195, 5, nullptr, nullptr, &statetable[ST_mutpath2]},                                     // s_mutpath1s
    {1, 203, 15, T_Path, nullptr, &statetable[ST_mutpath3]},                                     // s_mutpath2
    {1, 211, 20, T_Path, nullptr, &statetable[ST_mutpath3s]},                                    // s_mutpath3
    {1, 211, 5, nullptr, nullptr, &statetable[ST_mutpath4]},                                     // s_mutpath3s
    {1, 219, 15, T_Path, nullptr, &statetable[ST_mutpath1]},                                     // s_mutpath4
    {2, 227, 10, nullptr, nullptr, &statetable[ST_mutchase1]},                                   // s_mutpain
    {2, 231, 10, nullptr, nullptr, &statetable[ST_mutchase1]},                                   // s_mutpain1
    {0, 234, 6, nullptr, T_Shoot, &statetable[ST_mutshoot2]},                                    // s_mutshoot1
    {0, 235, 20, nullptr, nullptr, &statetable[ST_mutshoot3]},                                   // s_mutshoot2
    {0, 236, 10, nullptr, T_Shoot, &statetable[ST_mutshoot4]},                                   // s_mutshoot3
    {0, 237, 20, nullptr, nullptr, &statetable[ST_mutchase1]},                                   // s_mutshoot4
    {1, 195, 10, T_Chase, nullptr, &statetable[ST_mutchase1s]},                                  // s_mutchase1
    {1, 195, 3, nullptr, nullptr, &statetable[ST_mutchase2]},                                    // s_mutchase1s
    {1, 203, 8, T_Chase, nullptr, &statetable[ST_mutchase3]},                                    // s_mutchase2
    {1, 211, 10, T_Chase, nullptr, &statetable[ST_mutchase3s]},                                  // s_mutchase3
    {1, 211, 3, nullptr, nullptr, &statetable[ST_mutchase4]},                                    // s_mutchase3s
    {1, 219, 8, T_Chase, nullptr, &statetable[ST_mutchase1]},                                    // s_mutchase4
    {0, 228, 7, nullptr, A_DeathScream, &statetable[ST_mutdie2]},                                // s_mutdie1
    {0, 229, 7, nullptr, nullptr, &statetable[ST_mutdie3]},                                      // s_mutdie2
    {0, 230, 7, nullptr, nullptr, &statetable[ST_mutdie4]},                                      // s_mutdie3
    {0, 232, 7, nullptr, nullptr, &statetable[ST_mutdie5]},                                      // s_mutdie4
    {0, 233, 0, nullptr, nullptr, &statetable[ST_mutdie5]},                                      // s_mutdie5
    // SS
    {1, 138, 0, T_Stand, nullptr, &statetable[ST_ssstand]},                                      // s_ssstand
    {1, 146, 20, T_Path, nullptr, &statetable[ST_sspath1s]},                                     // s_sspath1
    {1, 146, 5, nullptr, nullptr, &statetable[ST_sspath2]},                                      // s_sspath1s
    {1, 154, 15, T_Path, nullptr, &statetable[ST_sspath3]},                                      // s_sspath2
    {1, 162, 20, T_Path, nullptr, &statetable[ST_sspath3s]},                                     // s_sspath3
    {1, 162, 5, nullptr, nullptr, &statetable[ST_sspath4]},                                      // s_sspath3s
    {1, 170, 15, T_Path, nullptr, &statetable[ST_sspath1]},                                      // s_sspath4
    {2, 178, 10, nullptr, nullptr, &statetable[ST_sschase1]},                                    // s_sspain
    {2, 182, 10, nullptr, nullptr, &statetable[ST_sschase1]},                                    // s_sspain1
    {0, 184, 20, nullptr, nullptr, &statetable[ST_ssshoot2]},                                    // s_ssshoot1
    {0, 185, 20, nullptr, T_Shoot, &statetable[ST_ssshoot3]},                                    // s_ssshoot2
    {0, 186, 10, nullptr, nullptr, &statetable[ST_ssshoot4]},                                    // s_ssshoot3
    {0, 185, 10, nullptr, T_Shoot, &statetable[ST_ssshoot5]},                                    // s_ssshoot4
    {0, 186, 10, nullptr, nullptr, &statetable[ST_ssshoot6]},                                    // s_ssshoot5
    {0, 185, 10, nullptr, T_Shoot, &statetable[ST_ssshoot7]},                                    // s_ssshoot6
    {0, 186, 10, nullptr, nullptr, &statetable[ST_ssshoot8]},                                    // s_ssshoot7
    {0, 185, 10, nullptr, T_Shoot, &statetable[ST_ssshoot9]},                                    // s_ssshoot8
    {0, 186, 10, nullptr, nullptr, &statetable[ST_sschase1]},                                    // s_ssshoot9
    {1, 146, 10, T_Chase, nullptr, &statetable[ST_sschase1s]},                                   // s_sschase1
    {1, 146, 3, nullptr, nullptr, &statetable[ST_sschase2]},                                     // s_sschase1s
    {1, 154, 8, T_Chase, nullptr, &statetable[ST_sschase3]},                                     // s_sschase2
    {1, 162, 10, T_Chase, nullptr, &statetable[ST_sschase3s]},                                   // s_sschase3
    {1, 162, 3, nullptr, nullptr, &statetable[ST_sschase4]},                                     // s_sschase3s
    {1, 170, 8, T_Chase, nullptr, &statetable[ST_sschase1]},                                     // s_sschase4
    {0, 179, 15, nullptr, A_DeathScream, &statetable[ST_ssdie2]},                                // s_ssdie1
    {0, 180, 15, nullptr, nullptr, &statetable[ST_ssdie3]},                                      // s_ssdie2
    {0, 181, 15, nullptr, nullptr, &statetable[ST_ssdie4]},                                      // s_ssdie3
    {0, 183, 0, nullptr, nullptr, &statetable[ST_ssdie4]},                                       // s_ssdie4
    // Boss
    {0, 296, 0, T_Stand, nullptr, &statetable[ST_bossstand]},                                    // s_bossstand
    {0, 296, 10, T_Chase, nullptr, &statetable[ST_bosschase1s]},                                 // s_bosschase1
    {0, 296, 3, nullptr, nullptr, &statetable[ST_bosschase2]},                                   // s_bosschase1s
    {0, 297, 8, T_Chase, nullptr, &statetable[ST_bosschase3]},                                   // s_bosschase2
    {0, 298, 10, T_Chase, nullptr, &statetable[ST_bosschase3s]},                                 // s_bosschase3
    {0, 298, 3, nullptr, nullptr, &statetable[ST_bosschase4]},                                   // s_bosschase3s
    {0, 299, 8, T_Chase, nullptr, &statetable[ST_bosschase1]},                                   // s_bosschase4
    {0, 296, 75, nullptr, A_DeathScream, &statetable[ST_bossdie2]},                              // s_bossdie1
    {0, 304, 15, nullptr, nullptr, &statetable[ST_bossdie3]},                                    // s_bossdie2
    {0, 305, 15, nullptr, nullptr, &statetable[ST_bossdie4]},                                    // s_bossdie3
    {0, 306, 15, nullptr, nullptr, &statetable[ST_bossdie5]},                                    // s_bossdie4
    {0, 303, 0, nullptr, nullptr, &statetable[ST_bossdie5]},                                     // s_bossdie5
    {0, 300, 30, nullptr, nullptr, &statetable[ST_bossshoot2]},                                  // s_bossshoot1
    {0, 301, 10, nullptr, T_Shoot, &statetable[ST_bossshoot3]},                                  // s_bossshoot2
    {0, 302, 10, nullptr, T_Shoot, &statetable[ST_bossshoot4]},                                  // s_bossshoot3
    {0, 301, 10, nullptr, T_Shoot, &statetable[ST_bossshoot5]},                                  // s_bossshoot4
    {0, 302, 10, nullptr, T_Shoot, &statetable[ST_bossshoot6]},                                  // s_bossshoot5
    {0, 301, 10, nullptr, T_Shoot, &statetable[ST_bossshoot7]},                                  // s_bossshoot6
    {0, 302, 10, nullptr, T_Shoot, &statetable[ST_bossshoot8]},                                  // s_bossshoot7
    {0, 300, 10, nullptr, nullptr, &statetable[ST_bosschase1]},                                  // s_bossshoot8
    // Ostra
    {0, 385, 0, T_Stand, nullptr, &statetable[ST_ostrastand]},                                   // s_ostrastand
    {0, 385, 10, T_Chase, nullptr, &statetable[ST_ostrachase1s]},                                // s_ostrachase1
    {0, 385, 3, nullptr, nullptr, &statetable[ST_ostrachase2]},                                  // s_ostrachase1s
    {0, 386, 8, T_Chase, nullptr, &statetable[ST_ostrachase3]},                                  // s_ostrachase2
    {0, 387, 10, T_Chase, nullptr, &statetable[ST_ostrachase3s]},                                // s_ostrachase3
    {0, 387, 3, nullptr, nullptr, &statetable[ST_ostrachase4]},                                  // s_ostrachase3s
    {0, 388, 8, T_Chase, nullptr, &statetable[ST_ostrachase1]},                                  // s_ostrachase4
    {0, 393, 15, nullptr, A_DeathScream, &statetable[ST_ostradie2]},                             // s_ostradie1
    {0, 394, 15, nullptr, nullptr, &statetable[ST_ostradie3]},                                   // s_ostradie2
    {0, 395, 15, nullptr, nullptr, &statetable[ST_ostradie4]},                                   // s_ostradie3
    {0, 392, 0, nullptr, nullptr, &statetable[ST_ostradie4]},                                    // s_ostradie4
    {0, 389, 30, nullptr, nullptr, &statetable[ST_ostrashoot2]},                                 // s_ostrashoot1
    {0, 390, 10, nullptr, T_Shoot, &statetable[ST_ostrashoot3]},                                 // s_ostrashoot2
    {0, 391, 10, nullptr, T_Shoot, &statetable[ST_ostrashoot4]},                                 // s_ostrashoot3
    {0, 390, 10, nullptr, T_Shoot, &statetable[ST_ostrashoot5]},                                 // s_ostrashoot4
    {0, 391, 10, nullptr, T_Shoot, &statetable[ST_ostrashoot6]},                                 // s_ostrashoot5
    {0, 390, 10, nullptr, T_Shoot, &statetable[ST_ostrashoot7]},                                 // s_ostrashoot6
    {0, 391, 10, nullptr, T_Shoot, &statetable[ST_ostrashoot8]},                                 // s_ostrashoot7
    {0, 389, 10, nullptr, nullptr, &statetable[ST_ostrachase1]},                                 // s_ostrashoot8
    // Morbek
    {0, 307, 0, T_Stand, nullptr, &statetable[ST_morbekstand]},                                  // s_morbekstand
    {0, 307, 10, T_Morbek, nullptr, &statetable[ST_morbekchase1s]},                // s_morbekchase1
    {0, 307, 3, nullptr, nullptr, &statetable[ST_morbekchase2]},                                 // s_morbekchase1s
    {0, 308, 8, T_Morbek, nullptr, &statetable[ST_morbekchase3]},                  // s_morbekchase2
    {0, 309, 10, T_Morbek, nullptr, &statetable[ST_morbekchase3s]},                // s_morbekchase3
    {0, 309, 3, nullptr, nullptr, &statetable[ST_morbekchase4]},                                 // s_morbekchase3s
    {0, 310, 8, T_Morbek, nullptr, &statetable[ST_morbekchase1]},                  // s_morbekchase4
    {0, 307, 75, nullptr, A_DeathScream, &statetable[ST_morbekdie2]},                            // s_morbekdie1
    {0, 307, 10, nullptr, nullptr, &statetable[ST_morbekdie3]},                                  // s_morbekdie2
    {0, 313, 10, nullptr, nullptr, &statetable[ST_morbekdie4]},                                  // s_morbekdie3
    {0, 314, 10, nullptr, nullptr, &statetable[ST_morbekdie5]},                                  // s_morbekdie4
    {0, 315, 10, nullptr, nullptr, &statetable[ST_morbekdie6]},                                  // s_morbekdie5
    {0, 316, 20, nullptr, nullptr, &statetable[ST_morbekdie6]},                                  // s_morbekdie6
    {0, 311, 30, nullptr, nullptr, &statetable[ST_morbekshoot2]},                                // s_morbekshoot1
    {0, 312, 10, nullptr, T_MorbekThrow, &statetable[ST_morbekchase1]},            // s_morbekshoot2
    // Syringe
    {0, 317, 6, T_Projectile, nullptr, &statetable[ST_needle2]},                   // s_needle1
    {0, 318, 6, T_Projectile, nullptr, &statetable[ST_needle3]},                   // s_needle2
    {0, 319, 6, T_Projectile, nullptr, &statetable[ST_needle4]},                   // s_needle3
    {0, 320, 6, T_Projectile, nullptr, &statetable[ST_needle1]},                   // s_needle4
    // Gift
    {0, 360, 0, T_Stand, nullptr, &statetable[ST_giftstand]},                                    // s_giftstand
    {0, 360, 10, T_Gift, nullptr, &statetable[ST_giftchase1s]},                    // s_giftchase1
    {0, 360, 3, nullptr, nullptr, &statetable[ST_giftchase2]},                                   // s_giftchase1s
    {0, 361, 8, T_Gift, nullptr, &statetable[ST_giftchase3]},                      // s_giftchase2
    {0, 362, 10, T_Gift, nullptr, &statetable[ST_giftchase3s]},                    // s_giftchase3
    {0, 362, 3, nullptr, nullptr, &statetable[ST_giftchase4]},                                   // s_giftchase3s
    {0, 363, 8, T_Gift, nullptr, &statetable[ST_giftchase1]},                      // s_giftchase4
    {0, 360, 10, nullptr, A_DeathScream, &statetable[ST_giftdie2]},                              // s_giftdie1
    {0, 360, 10, nullptr, nullptr, &statetable[ST_giftdie3]},                                    // s_giftdie2
    {0, 366, 10, nullptr, nullptr, &statetable[ST_giftdie4]},                                    // s_giftdie3
    {0, 367, 10, nullptr, nullptr, &statetable[ST_giftdie5]},                                    // s_giftdie4
    {0, 368, 10, nullptr, nullptr, &statetable[ST_giftdie6]},                                    // s_giftdie5
    {0, 369, 20, nullptr, nullptr, &statetable[ST_giftdie6]},                                    // s_giftdie6
    {0, 364, 30, nullptr, nullptr, &statetable[ST_giftshoot2]},                                  // s_giftshoot1
    {0, 365, 10, nullptr, T_GiftThrow, &statetable[ST_giftchase1]},                // s_giftshoot2
    // Final boss
    {0, 396, 0, T_Stand, nullptr, &statetable[ST_finalstand]},                                   // s_finalstand
    {0, 396, 10, T_Gift, nullptr, &statetable[ST_finalchase1]},                    // s_finalchase1
    {0, 407, 80, nullptr, A_DeathScream, &statetable[ST_finaldie2]},                             // s_finaldie1
    {0, 407, 80, nullptr, A_Victory, &statetable[ST_finaldie2]},                   // s_finaldie2
    {0, 400, 30, T_GiftThrow, nullptr, &statetable[ST_finalchase1]},               // s_finalshoot1
    // Goo
    {0, 416, 6, T_Projectile, nullptr, &statetable[ST_goo2]},                      // s_goo1
    {0, 417, 6, T_Projectile, nullptr, &statetable[ST_goo1]},                      // s_goo2
    // Fat
    {0, 396, 0, T_Stand, nullptr, &statetable[ST_fatstand]},                                     // s_fatstand
    {0, 396, 10, T_Fat, nullptr, &statetable[ST_fatchase1s]},                      // s_fatchase1
    {0, 396, 3, nullptr, nullptr, &statetable[ST_fatchase2]},                                    // s_fatchase1s
    {0, 397, 8, T_Fat, nullptr, &statetable[ST_fatchase3]},                        // s_fatchase2
    {0, 398, 10, T_Fat, nullptr, &statetable[ST_fatchase3s]},                      // s_fatchase3
    {0, 398, 3, nullptr, nullptr, &statetable[ST_fatchase4]},                                    // s_fatchase3s
    {0, 399, 8, T_Fat, nullptr, &statetable[ST_fatchase1]},                        // s_fatchase4
    {0, 396, 1, nullptr, A_DeathScream, &statetable[ST_fatdie2]},                                // s_fatdie1
    {0, 396, 10, nullptr, nullptr, &statetable[ST_fatdie3]},                                     // s_fatdie2
    {0, 404, 10, nullptr, nullptr, &statetable[ST_fatdie4]},                                     // s_fatdie3
    {0, 405, 10, nullptr, nullptr, &statetable[ST_fatdie5]},                                     // s_fatdie4
    {0, 406, 10, nullptr, nullptr, &statetable[ST_fatdie6]},                                     // s_fatdie5
    {0, 407, 20, nullptr, nullptr, &statetable[ST_fatdie6]},                                     // s_fatdie6
    {0, 400, 30, nullptr, nullptr, &statetable[ST_fatshoot2]},                                   // s_fatshoot1
    {0, 401, 10, nullptr, T_GiftThrow, &statetable[ST_fatshoot3]},                 // s_fatshoot2
    {0, 402, 10, nullptr, T_Shoot, &statetable[ST_fatshoot4]},                                   // s_fatshoot3
    {0, 403, 10, nullptr, T_Shoot, &statetable[ST_fatshoot5]},                                   // s_fatshoot4
    {0, 402, 10, nullptr, T_Shoot, &statetable[ST_fatshoot6]},                                   // s_fatshoot5
    {0, 403, 10, nullptr, T_Shoot, &statetable[ST_fatchase1]},                                   // s_fatshoot6
    // Fake Vordran
    {0, 321, 0, T_Stand, nullptr, &statetable[ST_fakestand]},                                    // s_fakestand
    {0, 321, 10, T_Fake, nullptr, &statetable[ST_fakechase1s]},                    // s_fakechase1
    {0, 321, 3, nullptr, nullptr, &statetable[ST_fakechase2]},                                   // s_fakechase1s
    {0, 322, 8, T_Fake, nullptr, &statetable[ST_fakechase3]},                      // s_fakechase2
    {0, 323, 10, T_Fake, nullptr, &statetable[ST_fakechase3s]},                    // s_fakechase3
    {0, 323, 3, nullptr, nullptr, &statetable[ST_fakechase4]},                                   // s_fakechase3s
    {0, 324, 8, T_Fake, nullptr, &statetable[ST_fakechase1]},                      // s_fakechase4
    {0, 328, 10, nullptr, A_DeathScream, &statetable[ST_fakedie2]},                              // s_fakedie1
    {0, 329, 10, nullptr, nullptr, &statetable[ST_fakedie3]},                                    // s_fakedie2
    {0, 330, 10, nullptr, nullptr, &statetable[ST_fakedie4]},                                    // s_fakedie3
    {0, 331, 10, nullptr, nullptr, &statetable[ST_fakedie5]},                                    // s_fakedie4
    {0, 332, 10, nullptr, nullptr, &statetable[ST_fakedie6]},                                    // s_fakedie5
    {0, 333, 0, nullptr, nullptr, &statetable[ST_fakedie6]},                                     // s_fakedie6
    {0, 325, 8, nullptr, T_FakeFire, &statetable[ST_fakeshoot2]},                  // s_fakeshoot1
    {0, 325, 8, nullptr, T_FakeFire, &statetable[ST_fakeshoot3]},                  // s_fakeshoot2
    {0, 325, 8, nullptr, T_FakeFire, &statetable[ST_fakeshoot4]},                  // s_fakeshoot3
    {0, 325, 8, nullptr, T_FakeFire, &statetable[ST_fakeshoot5]},                  // s_fakeshoot4
    {0, 325, 8, nullptr, T_FakeFire, &statetable[ST_fakeshoot6]},                  // s_fakeshoot5
    {0, 325, 8, nullptr, T_FakeFire, &statetable[ST_fakeshoot7]},                  // s_fakeshoot6
    {0, 325, 8, nullptr, T_FakeFire, &statetable[ST_fakeshoot8]},                  // s_fakeshoot7
    {0, 325, 8, nullptr, T_FakeFire, &statetable[ST_fakeshoot9]},                  // s_fakeshoot8
    {0, 325, 8, nullptr, nullptr, &statetable[ST_fakechase1]},                                   // s_fakeshoot9
    // Fire
    {0, 326, 6, nullptr, T_Projectile, &statetable[ST_fire2]},                     // s_fire1
    {0, 327, 6, nullptr, T_Projectile, &statetable[ST_fire1]},                     // s_fire2
    // Vordran in armour
    {0, 334, 0, T_Stand, nullptr, &statetable[ST_mechastand]},                                   // s_mechastand
    {0, 334, 10, T_Chase, A_MechaSound, &statetable[ST_mechachase1s]},             // s_mechachase1
    {0, 334, 6, nullptr, nullptr, &statetable[ST_mechachase2]},                                  // s_mechachase1s
    {0, 335, 8, T_Chase, nullptr, &statetable[ST_mechachase3]},                                  // s_mechachase2
    {0, 336, 10, T_Chase, A_MechaSound, &statetable[ST_mechachase3s]},             // s_mechachase3
    {0, 336, 6, nullptr, nullptr, &statetable[ST_mechachase4]},                                  // s_mechachase3s
    {0, 337, 8, T_Chase, nullptr, &statetable[ST_mechachase1]},                                  // s_mechachase4
    {0, 342, 10, nullptr, A_DeathScream, &statetable[ST_mechadie2]},                             // s_mechadie1
    {0, 343, 10, nullptr, nullptr, &statetable[ST_mechadie3]},                                   // s_mechadie2
    {0, 344, 10, nullptr, A_VordranMorph, &statetable[ST_mechadie4]},              // s_mechadie3
    {0, 341, 0, nullptr, nullptr, &statetable[ST_mechadie4]},                                    // s_mechadie4
    {0, 338, 30, nullptr, nullptr, &statetable[ST_mechashoot2]},                                 // s_mechashoot1
    {0, 339, 10, nullptr, T_Shoot, &statetable[ST_mechashoot3]},                                 // s_mechashoot2
    {0, 340, 10, nullptr, T_Shoot, &statetable[ST_mechashoot4]},                                 // s_mechashoot3
    {0, 339, 10, nullptr, T_Shoot, &statetable[ST_mechashoot5]},                                 // s_mechashoot4
    {0, 340, 10, nullptr, T_Shoot, &statetable[ST_mechashoot6]},                                 // s_mechashoot5
    {0, 339, 10, nullptr, T_Shoot, &statetable[ST_mechachase1]},                                 // s_mechashoot6
    // Vordran
    {0, 345, 6, T_Chase, nullptr, &statetable[ST_vordranchase1s]},                               // s_vordranchase1
    {0, 345, 4, nullptr, nullptr, &statetable[ST_vordranchase2]},                                // s_vordranchase1s
    {0, 346, 2, T_Chase, nullptr, &statetable[ST_vordranchase3]},                                // s_vordranchase2
    {0, 347, 6, T_Chase, nullptr, &statetable[ST_vordranchase3s]},                               // s_vordranchase3
    {0, 347, 4, nullptr, nullptr, &statetable[ST_vordranchase4]},                                // s_vordranchase3s
    {0, 348, 2, T_Chase, nullptr, &statetable[ST_vordranchase1]},                                // s_vordranchase4
    {0, 345, 1, nullptr, A_DeathScream, &statetable[ST_vordrandie2]},                            // s_vordrandie1
    {0, 345, 10, nullptr, nullptr, &statetable[ST_vordrandie3]},                                 // s_vordrandie2
    {0, 353, 10, nullptr, A_Slurpie, &statetable[ST_vordrandie4]},                 // s_vordrandie3
    {0, 354, 10, nullptr, nullptr, &statetable[ST_vordrandie5]},                                 // s_vordrandie4
    {0, 355, 10, nullptr, nullptr, &statetable[ST_vordrandie6]},                                 // s_vordrandie5
    {0, 356, 10, nullptr, nullptr, &statetable[ST_vordrandie7]},                                 // s_vordrandie6
    {0, 357, 10, nullptr, nullptr, &statetable[ST_vordrandie8]},                                 // s_vordrandie7
    {0, 358, 10, nullptr, nullptr, &statetable[ST_vordrandie9]},                                 // s_vordrandie8
    {0, 359, 10, nullptr, nullptr, &statetable[ST_vordrandie10]},                                // s_vordrandie9
    {0, 352, 20, nullptr, nullptr, &statetable[ST_vordrandie10]},                                // s_vordrandie10
    {0, 349, 30, nullptr, nullptr, &statetable[ST_vordranshoot2]},                               // s_vordranshoot1
    {0, 350, 10, nullptr, T_Shoot, &statetable[ST_vordranshoot3]},                               // s_vordranshoot2
    {0, 351, 10, nullptr, T_Shoot, &statetable[ST_vordranshoot4]},                               // s_vordranshoot3
    {0, 350, 10, nullptr, T_Shoot, &statetable[ST_vordranshoot5]},                               // s_vordranshoot4
    {0, 351, 10, nullptr, T_Shoot, &statetable[ST_vordranshoot6]},                               // s_vordranshoot5
    {0, 350, 10, nullptr, T_Shoot, &statetable[ST_vordranchase1]},                               // s_vordranshoot6
    // Victory runner
    {0, 408, 12, T_RKRun, nullptr, &statetable[ST_rkrun1s]},                       // s_rkrun1
    {0, 408, 3, nullptr, nullptr, &statetable[ST_rkrun2]},                                       // s_rkrun1s
    {0, 409, 8, T_RKRun, nullptr, &statetable[ST_rkrun3]},                         // s_rkrun2
    {0, 410, 12, T_RKRun, nullptr, &statetable[ST_rkrun3s]},                       // s_rkrun3
    {0, 410, 3, nullptr, nullptr, &statetable[ST_rkrun4]},                                       // s_rkrun3s
    {0, 411, 8, T_RKRun, nullptr, &statetable[ST_rkrun1]},                         // s_rkrun4
    {0, 412, 14, T_RKJump, nullptr, &statetable[ST_rkjump2]},                      // s_rkjump1
    {0, 413, 14, T_RKJump, T_RKYell, &statetable[ST_rkjump3]},       // s_rkjump2
    {0, 414, 14, T_RKJump, nullptr, &statetable[ST_rkjump4]},                      // s_rkjump3
    {0, 415, 300, nullptr, T_RKDone, &statetable[ST_rkjump4]},                     // s_rkjump4
};

// Saved games identify a state by its distance from s_grdstand, so these two checks pin the layout
// around that row. The eight projectile and explosion rows stand before it and therefore get
// negative distances: -8 rows of 17 bytes make -136. Inserting, removing or swapping rows would
// make an old save resolve to a different state, even where these two neighbours still match.
static_assert(&s_rocket - &s_grdstand == -8, "s_rocket is saved as -136");
static_assert(&s_grdpath1 - &s_grdstand == 1, "s_grdpath1 is saved as 17");

// Turns a state pointer into a number that survives a restart: the pointer difference gives whole
// rows, and each row counts as STATE_RECORD_SIZE bytes whatever the struct measures in memory. The
// pointer must lie inside statetable, since the subtraction has no meaning for null or for a state
// stored elsewhere. StateFromSaveDistance is the inverse.
int32_t StateSaveDistance(const statestruct *state)
{
    return (int32_t)(state - &s_grdstand) * STATE_RECORD_SIZE;
}

// Finds the row for a saved distance, or returns null when the number cannot name one, so the
// caller has to test the result before using it. Traced for -136: the remainder is 0, -136 / 17 is
// -8, and adding ST_grdstand, which is 8, gives row 0, s_rocket.
const statestruct *StateFromSaveDistance(int32_t distance)
{
    // Division rounds towards zero, so without this test a damaged value such as -100 would
    // quietly become row -5 relative to s_grdstand. Its remainder, -15, is not zero and rejects
    // it.
    if (distance % STATE_RECORD_SIZE != 0)
        return nullptr;
    const int32_t index = distance / STATE_RECORD_SIZE + ST_grdstand;
    // The index is tested after ST_grdstand has been added, so distances down to -136 stay valid.
    // One more record below that gives index -1 and is refused, as is anything past the last row.
    if (index < 0 || index >= NUM_STATES)
        return nullptr;
    return &statetable[index];
}

// ---- hit points ------------------------------------------------------------------------

const int16_t starthitpoints[NUM_DIFFICULTIES][NUM_ENEMY_KINDS] = {
    // guard officer SS dog boss Morbek fake Vordran mutant ghosts x4 Ostra Gift Fat final
    {25, 50, 100, 1, 850, 850, 200, 400, 45, 25, 25, 25, 25, 425, 425, 850, 1450},
    {25, 50, 100, 1, 950, 950, 300, 475, 55, 25, 25, 25, 25, 475, 475, 950, 1550},
    {25, 50, 100, 1, 1050, 1550, 400, 525, 55, 25, 25, 25, 25, 525, 525, 1050, 1650},
    {25, 50, 100, 1, 1200, 2400, 500, 600, 65, 25, 25, 25, 25, 600, 600, 1200, 2000},
};

// Looks up the hit points a new enemy starts with: the row is the difficulty, the column the
// enemy_t value itself. Only the row is limited to the table, so callers must pass a column from 0
// to 16. The order of enemy_t and the order of the columns have to change together.
static int16_t StartHitPoints(enemy_t which)
{
    // A restored game's difficulty has been checked; this keeps the index
    // inside the table whatever happens.
    const int difficulty = gamestate.difficulty < 0 ? 0
                         : gamestate.difficulty >= NUM_DIFFICULTIES ? NUM_DIFFICULTIES - 1
                         : gamestate.difficulty;
    // For example, difficulty 2 and column 8, the mutant, give 55. A difficulty of 7 is read as
    // row 3 and gives 65.
    return starthitpoints[difficulty][which];
}

// ---- helpers -------------------------------------------------------------------------------

constexpr int32_t STAND_SPEED     = 512;
// Speeds are map units per tic; the thinkers multiply them by tics to get the ground to cover in a
// frame. A patrolling dog therefore moves nearly three times as fast as the other patrols, which
// use STAND_SPEED.
constexpr int32_t DOG_PATROL_SPEED = 1500;
constexpr int32_t RUN_SPEED       = 6000;   // thrust at which the player counts as running

// Recording and playback count alike, because a demo replays correctly only if both make the same
// decisions and draw random numbers in the same order. The demo branches in T_Chase, DoorWaitDone
// and SpawnDeadGuard depend on this.
static bool DemoMode() { return demorecord || demoplayback; }

// Puts the actor exactly in the middle of the tile in tilex and tiley. For a walking actor that is
// the tile it has been heading for, so calling this on arrival removes any drift from the partial
// steps. Tile 3 gives a coordinate of three and a half tiles.
static void CentreOnTile(objstruct *ob)
{
    ob->x = ((fixed)ob->tilex << TILESHIFT) + TILE_UNITS / 2;
    ob->y = ((fixed)ob->tiley << TILESHIFT) + TILE_UNITS / 2;
}

// The larger of the tile distances to the player along x and y.
static int TileDistance(const objstruct *ob)
{
    const int dx = abs(ob->tilex - player->tilex);
    const int dy = abs(ob->tiley - player->tiley);
    // An offset of 5 and 2 tiles counts as 5, and a diagonal neighbour counts as 1. The result is
    // 0 only when both stand on the same tile, a case that callers dividing by the distance must
    // handle separately.
    return dx > dy ? dx : dy;
}

// Waiting at a door: keeps it opening and reports whether the actor has a
// step to walk. Once the door is open the actor has a whole tile to go, and
// claims the door tile now unless it already holds it (in demos the guards
// claim it when they start to wait; the thrower bosses always claim it
// here). A claim that lands on a door again, as only damaged data can have
// it (an open door whose doorway still holds its code), is no step: the
// actor goes on waiting next frame instead of counting the wait as ground
// covered, which would never end the walking loop.
static bool WaitAtDoor(objstruct *ob, bool claim)
{
    // A negative distance is a door number in disguise: door n is stored as -(n + 1), so -1 is
    // door 0 and -3 is door 2. The offset keeps door 0 apart from a distance of zero. This
    // function must therefore be called only while distance is negative.
    const int door = -ob->distance - 1;
    // Repeated on every frame of the wait. It starts a closed door, turns a closing one round, and
    // on an open one resets the time it has stood open, so the door does not start to shut just as
    // the actor sets off. Locks are not looked at here; only OperateDoor tests them.
    OpenDoor(door);
    if (doorobjlist[door].action != door_open)
        return false;
    // The full tile has to be set before TryWalk runs, because the attempt may put a door code
    // back into distance. Set afterwards, it would wipe out that code and send the actor walking
    // through a door it should wait for.
    ob->distance = TILE_UNITS;
    if (claim)
        TryWalk(ob);
    // Positive means there is ground to cover. A negative value means the claim met a door again,
    // and the caller ends its frame.
    return ob->distance > 0;
}

// The wait used by T_Path, T_Chase and T_Ghosts. In normal play the door tile is claimed at the
// moment the door stands open; in demo mode it passes false, because the tile was claimed when the
// wait began and a second claim would move the actor's target one tile too far.
static bool DoorWaitDone(objstruct *ob)
{
    return WaitAtDoor(ob, !DemoMode());
}

// ---- spawning ------------------------------------------------------------------------------

void SpawnStand(enemy_t which, int tilex, int tiley, int dir)
{
    // The state is chosen before any object is made, so an enemy without a standing form returns
    // with nothing spawned and nothing counted. After SpawnNewObj the new actor is reached through
    // the global newobj, which every later line fills in; another spawn in between would redirect
    // those writes.
    const statestruct *state;
    switch (which)
    {
    case en_guard:   state = &s_grdstand; break;
    case en_officer: state = &s_ofcstand; break;
    case en_mutant:  state = &s_mutstand; break;
    case en_ss:      state = &s_ssstand; break;
    default:         return;     // no standing form (dogs)
    }
    SpawnNewObj((unsigned)tilex, (unsigned)tiley, state);
    newobj->speed = STAND_SPEED;
    // The level total grows only when the level is started afresh. With loadedgame set it is left
    // as it stands, so that setting up the map again does not add the same enemies twice.
    if (!loadedgame)
        gamestate.killsonlevel++;

    // Such a tile carries the ambush mark where other floor has its area code. The enemy gets the
    // flag, and the tile gets a real area code, which is also stored in the actor. The two have to
    // agree, since T_Shoot asks AreaConnected about the actor's areaindex.
    if (MapWall(tilex, tiley) == AMBUSH_CODE)
    {
        // The ambush tile becomes floor of a neighbouring area.
        SetMapTile(tilex, tiley, 0);
        const word code = AmbushAreaCode(tilex, tiley);
        SetMapWall(tilex, tiley, code);
        newobj->areaindex = (byte)(code - FIRST_AREA_CODE);
        newobj->flags |= OF_AMBUSH;
    }

    // This sum works only while guard, officer, SS, dog and mutant have the same spacing in
    // actorkind as in enemy_t. Reordering either enum would give enemies the wrong shots, cries
    // and attack states, because ShootState, ShotSound and A_DeathScream all go by kind.
    newobj->kind = kind_guard + (int32_t)which;
    newobj->hitpoints = StartHitPoints(which);
    // The level gives four directions, 0 to 3, while ob->dir uses an eight-way scale with the
    // diagonals in between. Doubling converts them: 1, north, becomes 2, and 3, south, becomes 6.
    newobj->dir = dir * 2;
    newobj->flags |= OF_SHOOTABLE;
}

void SpawnPatrol(enemy_t which, int tilex, int tiley, int dir)
{
    // Like SpawnStand, but the actor starts in its first walking state with a direction and a step
    // already under way. Dogs are accepted here and get their own speed; an enemy with no patrol
    // form returns before anything is created or counted.
    const statestruct *state;
    int32_t speed = STAND_SPEED;
    switch (which)
    {
    case en_guard:   state = &s_grdpath1; break;
    case en_officer: state = &s_ofcpath1; break;
    case en_ss:      state = &s_sspath1; break;
    case en_mutant:  state = &s_mutpath1; break;
    case en_dog:     state = &s_dogpath1; speed = DOG_PATROL_SPEED; break;
    default:         return;
    }
    SpawnNewObj((unsigned)tilex, (unsigned)tiley, state);
    newobj->speed = speed;
    if (!loadedgame)
        gamestate.killsonlevel++;

    newobj->kind = kind_guard + (int32_t)which;
    newobj->dir = dir * 2;
    newobj->hitpoints = StartHitPoints(which);
    // One whole tile remains to the tile claimed below. Because dir and distance are both set,
    // T_Path walks at once and reads the first path arrow only when that step is finished.
    newobj->distance = TILE_UNITS;
    newobj->flags |= OF_SHOOTABLE;
    newobj->active = 1;

    // Already on its way: it claims the tile ahead and stands a whole tile
    // short of it.
    SetMapActorCode(tilex, tiley, 0);
    // From here on tilex and tiley name the tile being walked to, while x and y still give where
    // the actor stands. With dir 0 from tile 10,20 the actor claims 11,20 and is drawn at the
    // centre of 10,20. All the walking loops rely on this split: CentreOnTile moves the actor onto
    // the claimed tile at the end of the step.
    switch (dir)
    {
    case 0: newobj->tilex++; break;
    case 1: newobj->tiley--; break;
    case 2: newobj->tilex--; break;
    case 3: newobj->tiley++; break;
    default: break;
    }
    // This has to follow the switch, so that the cell entered is the tile ahead. The start tile
    // was cleared just before, otherwise the actor would hold two cells and the first would stay
    // blocked after it had left.
    SetMapActor(newobj->tilex, newobj->tiley, newobj);
}

void SpawnDeadGuard(int tilex, int tiley)
{
    // The body begins in the last row of the guard's death, which has no think or action and names
    // itself as the next state, so it simply lies there. It gets no hit points, is not marked
    // shootable and does not add to killsonlevel, so it cannot spoil the kill count.
    SpawnNewObj((unsigned)tilex, (unsigned)tiley, &s_grddie4);
    if (!DemoMode())
        newobj->flags |= OF_MARKIFEMPTY;
    newobj->kind = kind_inert;
}

// ---- thinking ------------------------------------------------------------------------------

void T_Stand(objstruct *ob)
{
    // SightPlayer both tests for the player and handles the reaction. Its result is dropped
    // because a standing actor has nothing else to do in the frame, whereas T_Path uses it to cut
    // its patrol step short.
    SightPlayer(ob);
}

// Chooses the next step of a patrol and claims its tile; call it when the actor stands on a tile
// centre. An arrow on the tile turns the actor, and without one it keeps its heading. If the tile
// ahead cannot be claimed, dir becomes nodirection, and the caller has to treat that as standing
// still.
void SelectPathDir(objstruct *ob)
{
    // The subtraction is done in int, so info codes below the arrows come out negative and fail
    // the range test instead of wrapping round to a large number. The code PATH_ARROW_CODE + 2
    // gives 2, which is north.
    const int spot = (int)MapInfo(ob->tilex, ob->tiley) - PATH_ARROW_CODE;
    if (spot >= 0 && spot <= 7)
        ob->dir = spot;
    // Set before TryWalk on purpose: when the way leads through a door, the attempt leaves a
    // negative door code here, and that code must survive for the caller's loop to find.
    ob->distance = TILE_UNITS;
    if (!TryWalk(ob))
        ob->dir = nodirection;
}

// Walks a patrol route until the player is noticed. Each frame has a budget of speed times tics,
// which may finish one step and begin the next, so the loop alternates between moving and choosing
// a direction with SelectPathDir. Once SightPlayer reports the player, the rest of the patrol
// frame is skipped.
void T_Path(objstruct *ob)
{
    if (SightPlayer(ob))
        return;

    if (ob->dir == nodirection)
    {
        SelectPathDir(ob);
        if (ob->dir == nodirection)
            return;             // blocked: try again next frame
    }

    // With a speed of 512 and 2 tics the budget is 1024. If 300 units are left to the tile centre,
    // the actor is put on the centre, 724 remain, a new direction is chosen and the 724 are walked
    // along it. Carrying the rest over keeps the speed even at any frame rate.
    int32_t move = ob->speed * tics;
    while (move)
    {
        // Must come before the comparison below. A negative distance is always smaller than the
        // budget, so it would pass for a finished step, and subtracting it would make move grow
        // instead of shrink. While the door is not open, the rest of the frame's budget is given
        // up.
        if (ob->distance < 0 && !DoorWaitDone(ob))
            return;

        // Strictly less: a budget that exactly reaches the tile centre takes the arrival path
        // below. The next step is then already chosen when move drops to 0 and the loop ends, so
        // no actor is left with a finished step and no new one.
        if (move < ob->distance)
        {
            MoveObj(ob, move);
            break;
        }

        // Arriving at a tile outside the map ends the game here, with the place and heading in the
        // message, before that tile is used to look up the next arrow.
        if (ob->tilex >= MAPSIZE || ob->tiley >= MAPSIZE)
            Quit("T_Path hit a wall at %u,%u, dir %u", (unsigned)ob->tilex, (unsigned)ob->tiley,
                 (unsigned)ob->dir);
        CentreOnTile(ob);
        move -= ob->distance;

        SelectPathDir(ob);
        if (ob->dir == nodirection)
            return;
    }
}

// The first shooting state of a class, or null for classes that never shoot.
static const statestruct *ShootState(const objstruct *ob)
{
    // The classes listed are exactly those whose chase rows in the state table run T_Chase. A new
    // class that uses T_Chase needs a case here, or it will stand still on each frame in which it
    // wins the shooting roll. The throwing bosses are absent because ThrowerThink is handed their
    // attack state directly.
    switch (ob->kind)
    {
    case kind_guard:        return &s_grdshoot1;
    case kind_officer:      return &s_ofcshoot1;
    case kind_ss:           return &s_ssshoot1;
    case kind_mutant:       return &s_mutshoot1;
    case kind_boss:         return &s_bossshoot1;
    case kind_ostra:        return &s_ostrashoot1;
    case kind_mechavordran: return &s_mechashoot1;
    case kind_vordran:      return &s_vordranshoot1;
    default:                return nullptr;
    }
}

// One frame of the hunt for the kinds that fire guns. It tests the line to the player, may stop to
// shoot, and otherwise spends the frame's movement budget, choosing a new direction at each tile
// centre. The outcome of the sight test also decides the manner of walking: dodging while the
// player is in view, heading for him while he is not.
void T_Chase(objstruct *ob)
{
    // During the victory run the hunters stay where they are. MoveDoors stops for the same flag.
    if (gamestate.victoryrun)
        return;

    bool dodge = false;
    if (CheckLine(ob))
    {
        ob->outofsight = 0;
        const int dist = TileDistance(ob);

        // Chance of stopping to shoot this frame, out of 256; right next to
        // the player it always shoots.
        int chance;
        // The demo and normal rules differ only on the tile next to the player: demos look at how
        // much of the actor's own step is left, normal play at the real distance between the two.
        // The demo rule must keep its exact form, since a different result changes the later
        // random draws and the recording runs out of step.
        if (DemoMode())
        {
            // A distance of 0 or a nearly finished step beside the player gives 300, which is
            // above any roll of US_RndT and so a certain shot. A negative distance, that is
            // waiting at a door, also passes the second test. The zero case also guards the
            // division below.
            if (!dist || (dist == 1 && ob->distance < 0x4000))
                chance = 300;
            else
                chance = (tics << 4) / dist;
        }
        else
        {
            // The chance grows with the length of the frame and shrinks with distance. With 2 tics
            // and a player 4 tiles away it is 32 / 4 = 8 out of 256, about 3 percent. Integer
            // division makes it 0 beyond 16 tiles per tic, so at 1 tic an enemy 17 tiles away does
            // not fire.
            chance = dist ? (tics << 4) / dist : 300;
            if (dist == 1)
            {
                // The coordinates are widened to 64 bits before subtracting, so the difference
                // cannot overflow. Both axes have to be close, which makes the certain-hit zone a
                // square around the player rather than a circle.
                const int64_t atkx = llabs((int64_t)ob->x - player->x);
                const int64_t atky = llabs((int64_t)ob->y - player->y);
                if (atkx <= 0x13FFF && atky <= 0x13FFF)
                    chance = 300;
            }
        }

        // One number is drawn on each frame with a clear line, whether or not a shot follows. A
        // shot ends the frame: the actor does not also walk, and the shooting rows lead back to
        // the chase by themselves.
        if (US_RndT() < chance)
        {
            if (const statestruct *shoot = ShootState(ob))
                NewState(ob, shoot);
            return;
        }
        dodge = true;
    }
    else
        ob->outofsight = 1;

    // The lambda copies dodge, so the sight test made at the start of the frame governs every
    // direction chosen in it, even if the actor passes several tile centres. It must stay below
    // the lines that set dodge, as later changes would not reach it.
    auto choose = [ob, dodge] {
        if (dodge)
            SelectDodgeDir(ob);
        else
            SelectChaseDir(ob);
    };

    if (ob->dir == nodirection)
    {
        choose();
        if (ob->dir == nodirection)
            return;
    }

    int32_t move = ob->speed * tics;
    while (move)
    {
        if (ob->distance < 0 && !DoorWaitDone(ob))
            return;

        if (move < ob->distance)
        {
            MoveObj(ob, move);
            break;
        }

        CentreOnTile(ob);
        move -= ob->distance;

        choose();
        if (ob->dir == nodirection)
            return;
    }
}

// Dogs have no ranged attack, so there is no sight test and no shooting roll: they keep picking
// dodging steps until a jump would reach the player. The jump test sits inside the loop because
// each finished tile changes both the position and the movement left.
void T_DogChase(objstruct *ob)
{
    if (ob->dir == nodirection)
    {
        SelectDodgeDir(ob);
        if (ob->dir == nodirection)
            return;
    }

    int32_t move = ob->speed * tics;
    while (move)
    {
        // Close enough to jump at the player.
        const int64_t dx = llabs((int64_t)player->x - ob->x) - move;
        // Taking off the remaining move asks where the dog could be by the end of this frame. At a
        // gap of one and a half tiles, with half a tile of movement left, the result is one tile
        // and the dog jumps now. Both axes have to pass, so the range is a square.
        const int64_t dy = llabs((int64_t)player->y - ob->y) - move;
        if (dx <= TILE_UNITS && dy <= TILE_UNITS)
        {
            // Starts the five jump rows. The second of them calls T_Bite, which measures the
            // distance afresh, so a player who has moved away in the meantime can still escape.
            // The fifth returns to the chase.
            NewState(ob, &s_dogjump1);
            return;
        }

        if (move < ob->distance)
        {
            MoveObj(ob, move);
            return;
        }

        // Dogs never wait at doors: they cannot claim a door tile.
        CentreOnTile(ob);
        move -= ob->distance;

        SelectDodgeDir(ob);
        if (ob->dir == nodirection)
            return;
    }
}

// ---- attacks -------------------------------------------------------------------------------

// Sound numbers of the attacks and death cries.
constexpr int SND_GUARD_SHOT   = 58;
constexpr int SND_SS_SHOT      = 60;
constexpr int SND_BOSS_SHOT    = 59;
constexpr int SND_MORBEK_SHOT  = 8;
constexpr int SND_FAKE_SHOT    = 69;
constexpr int SND_ROCKET_SHOT  = 85;
constexpr int SND_DOG_BITE     = 68;
constexpr int SND_SECRET_DEATH = 75;

// Chooses the shot by class. Kinds without a case, such as officer, mutant and Ostra, share the
// guard's shot through the default, so a new shooter is heard even before it gets a sound of its
// own.
static int ShotSound(const objstruct *ob)
{
    switch (ob->kind)
    {
    case kind_ss:           return SND_SS_SHOT;
    case kind_boss:
    case kind_mechavordran:
    case kind_vordran:      return SND_BOSS_SHOT;
    case kind_morbek:       return SND_MORBEK_SHOT;
    case kind_fake:         return SND_FAKE_SHOT;
    case kind_gift:
    case kind_fat:
    case kind_final:        return SND_ROCKET_SHOT;
    default:                return SND_GUARD_SHOT;
    }
}

// Fires one shot as the action of a shooting row. It decides in turn whether the player can be
// hit, whether the roll hits and how much it hurts, then plays the shot. The line is tested again
// here because the player may have moved behind cover since T_Chase decided to shoot.
void T_Shoot(objstruct *ob)
{
    // With no open way between the areas, neither the damage nor the sound happens. A line blocked
    // within connected areas is different: the shot misses but is still heard.
    if (!AreaConnected(ob->areaindex))
        return;

    if (CheckLine(ob))
    {
        // The scaling for the two better shots rounds down: 5 tiles count as 3 and 2 tiles as 1.
        // The shorter distance helps them twice, in the hit chance and in the damage step below.
        int dist = TileDistance(ob);
        if (ob->kind == kind_ss || ob->kind == kind_boss)
            dist = dist * 2 / 3;        // they shoot better

        // A running player is harder to hit, and so is one the shooter
        // cannot be seen by.
        const int base = thrustspeed >= RUN_SPEED ? 160 : 256;
        // A running player 6 tiles from a visible shooter is hit with 160 - 96 = 64 out of 256, a
        // quarter of the shots. A player who is not running, at the same distance from a shooter
        // out of view, faces 256 - 48 = 208. The chance can drop to zero or below, for instance
        // 160 - 160 at 10 tiles, and then the shot cannot hit.
        const int hitchance = (ob->flags & OF_VISIBLE) ? base - dist * 16 : base - dist * 8;

        if (US_RndT() < hitchance)
        {
            int damage;
            // A second roll sets the damage: up to 63 within one tile, up to 31 at two or three
            // tiles, and up to 15 farther away. The lowest rolls shift down to 0, so a hit may
            // cost the player nothing.
            if (dist < 2)
                damage = US_RndT() >> 2;
            else if (dist < 4)
                damage = US_RndT() >> 3;
            else
                damage = US_RndT() >> 4;
            TakeDamage(damage, ob);
        }
    }

    // Reached by hits, misses and blocked shots alike. It is placed at the shooter, so its
    // direction tells the player where the shot came from.
    PlaySoundLocGlobal((word)ShotSound(ob), ob->x, ob->y);
}

// The dog's bite, called from the second jump row. The sound comes first and is played even when
// the bite misses.
void T_Bite(objstruct *ob)
{
    PlaySoundLocGlobal(SND_DOG_BITE, ob->x, ob->y);

    // Within two tiles on both axes.
    const int64_t dx = llabs((int64_t)player->x - ob->x) - TILE_UNITS;
    // One tile is taken off here and the rest may be up to one more, which together makes the two
    // tiles. The difference is formed in 64 bits so that it cannot overflow.
    const int64_t dy = llabs((int64_t)player->y - ob->y) - TILE_UNITS;
    // The order of the tests matters: a number is drawn only when the player is in range, and a
    // second one only when the bite lands. Out of 256 rolls 180 succeed, about 70 percent, and the
    // damage is 0 to 15. Swapping the conditions would draw extra numbers and upset recorded
    // demos.
    if (dx <= TILE_UNITS && dy <= TILE_UNITS && US_RndT() < 180)
        TakeDamage(US_RndT() >> 4, ob);
}

// Plays the cry for the actor's class as the first row of its death begins the sequence. The rare
// cry is settled first; when it does not apply, control falls through to the table of ordinary
// cries. Random numbers are drawn only where the choice needs them, which keeps demos in step.
void A_DeathScream(objstruct *ob)
{
    // On the secret level an ordinary enemy now and then dies with a
    // different cry.
    if (gamestate.mapon == 9 && !US_RndT())
    {
        // The roll comes up zero once in 256 deaths on average. A boss or other class not listed
        // here still used up the roll, but goes on to its own cry below.
        switch (ob->kind)
        {
        case kind_guard:
        case kind_officer:
        case kind_ss:
        case kind_dog:
        case kind_mutant:
            PlaySoundLocGlobal(SND_SECRET_DEATH, ob->x, ob->y);
            return;
        default:
            break;
        }
    }

    // US_RndT() % 8 picks the entry, and since 256 is a multiple of 8 each one is equally likely.
    // The number 8 appears both here and in the modulus, so a longer list needs both changed.
    static const word guarddeaths[8] = {29, 22, 25, 73, 74, 76, 77, 78};
    // The first five classes cry from where they fall. The bosses use SD_PlaySound, which takes no
    // position, so their deaths sound the same wherever the player stands. Ghosts have no case, as
    // they cannot be shot.
    switch (ob->kind)
    {
    case kind_guard:        PlaySoundLocGlobal(guarddeaths[US_RndT() % 8], ob->x, ob->y); break;
    case kind_officer:      PlaySoundLocGlobal(67, ob->x, ob->y); break;
    case kind_ss:           PlaySoundLocGlobal(56, ob->x, ob->y); break;
    case kind_dog:          PlaySoundLocGlobal(10, ob->x, ob->y); break;
    case kind_mutant:       PlaySoundLocGlobal(52, ob->x, ob->y); break;
    case kind_boss:         SD_PlaySound(50); break;
    case kind_morbek:       SD_PlaySound(63); break;
    case kind_fake:         SD_PlaySound(65); break;
    case kind_mechavordran: SD_PlaySound(57); break;
    case kind_vordran:      SD_PlaySound(54); break;
    case kind_ostra:        SD_PlaySound(83); break;
    case kind_gift:         SD_PlaySound(79); break;
    case kind_fat:          SD_PlaySound(84); break;
    case kind_final:        SD_PlaySound(88); break;
    default: break;
    }
}

// =============================================================================================
// Bosses, ghosts and projectiles
// =============================================================================================

constexpr int32_t BOSS_SPEED       = 512;
constexpr int32_t GHOST_SPEED      = 1500;
constexpr int32_t PROJECTILE_SPEED = 0x2000;    // syringes, rockets, goo
// A little over half the speed of the other projectiles: 4608 units per tic against 8192.
constexpr int32_t FIRE_SPEED       = 0x1200;
constexpr int32_t VORDRAN_SPEED    = 2560;      // unarmoured, already running
constexpr int     GOO_PAUSE        = 25;        // tics between two goo throws
constexpr int     DEATH_PAUSE_DIGI = 140;       // long enough for the recorded cry
constexpr int     DEATH_PAUSE_FM   = 5;

constexpr int SND_THROW_SYRINGE = 8;
constexpr int SND_THROW_FIRE    = 69;
constexpr int SND_THROW_ROCKET  = 85;           // rockets and goo
constexpr int SND_EXPLOSION     = 86;
constexpr int SND_MECHA_STEP    = 70;
constexpr int SND_SLURP         = 61;

// Ghost tiles of the info plane; a projectile ignores what blocks there.
constexpr word FIRST_GHOST_CODE = 224;
constexpr word LAST_GHOST_CODE  = 227;

// Half the side of a projectile's box, and how near it comes to the player
// before it hits.
constexpr fixed PROJECTILE_SIZE  = 0x2000;
constexpr fixed PROJECTILE_REACH = 0xBFFF;

// Common setup for all bosses. The hitcolumn argument is a plain number cast to enemy_t and must
// match the headings of starthitpoints: 4 boss, 5 Morbek, 6 fake, 7 Vordran, 13 Ostra, 14 Gift, 15
// Fat, 16 final. Moving a column means changing the callers' numbers as well, and the compiler
// will not notice if one is forgotten.
static void SpawnBossKind(int tilex, int tiley, const statestruct *stand, actorkind kind,
                          int hitcolumn)
{
    SpawnNewObj((unsigned)tilex, (unsigned)tiley, stand);
    newobj->speed = BOSS_SPEED;
    newobj->kind = kind;
    newobj->hitpoints = StartHitPoints((enemy_t)hitcolumn);
    // Having no direction makes the first chase frame choose one, since T_Chase, ThrowerThink and
    // T_Fake all begin with that test. A valid direction here would send the boss into the walking
    // loop without a claimed tile.
    newobj->dir = nodirection;
    newobj->flags |= OF_SHOOTABLE | OF_AMBUSH;
    if (!loadedgame)
        gamestate.killsonlevel++;
}

// The pause after Fat's and Vordran's death cry: the recorded cry is long.
static void SetDeathPauseForSound()
{
    // The sound mode is read when the boss is spawned, not when it dies. With recorded sound the
    // pause is 140 tics, otherwise 5.
    SetDeathPauses(DigiMode != SDS_MODE_OFF ? DEATH_PAUSE_DIGI : DEATH_PAUSE_FM);
}

void SpawnBoss(int tilex, int tiley)   { SpawnBossKind(tilex, tiley, &s_bossstand, kind_boss, 4); }
void SpawnOstra(int tilex, int tiley)  { SpawnBossKind(tilex, tiley, &s_ostrastand, kind_ostra, 13); }
void SpawnMorbeks(int tilex, int tiley)
{
    SpawnBossKind(tilex, tiley, &s_morbekstand, kind_morbek, 5);
}
void SpawnGift(int tilex, int tiley)   { SpawnBossKind(tilex, tiley, &s_giftstand, kind_gift, 14); }

void SpawnFat(int tilex, int tiley)
{
    SetDeathPauseForSound();
    SpawnBossKind(tilex, tiley, &s_fatstand, kind_fat, 15);
}

void SpawnFakeVordran(int tilex, int tiley)
{
    SetDeathPauseForSound();
    SpawnBossKind(tilex, tiley, &s_fakestand, kind_fake, 6);
}

// Places the armoured form only. When it dies, s_mechadie3 calls A_VordranMorph, which creates the
// second form with hit points from its own table; column 7 is for the armour alone.
void SpawnVordran(int tilex, int tiley)
{
    SetDeathPauseForSound();
    SpawnBossKind(tilex, tiley, &s_mechastand, kind_mechavordran, 7);
}

void SpawnFinalBoss(int tilex, int tiley)
{
    SpawnBossKind(tilex, tiley, &s_finalstand, kind_final, 16);
}

// All four ghosts behave the same and differ only in their pair of pictures, so they share one
// kind. They get neither hit points nor the shootable flag and are not added to killsonlevel, so a
// level can be completed in full with its ghosts still about. An unknown value spawns nothing.
void SpawnGhosts(int which, int tilex, int tiley)
{
    const statestruct *state;
    switch (which)
    {
    case en_ghost_a: state = &s_ghostachase1; break;
    case en_ghost_d: state = &s_ghostdchase1; break;
    case en_ghost_c: state = &s_ghostcchase1; break;
    case en_ghost_b: state = &s_ghostbchase1; break;
    default:         return;
    }
    SpawnNewObj((unsigned)tilex, (unsigned)tiley, state);
    newobj->kind = kind_ghost;
    newobj->speed = GHOST_SPEED;
    // A real direction, not nodirection, lets T_Ghosts go straight to its walking loop on the
    // first frame.
    newobj->dir = east;
    newobj->flags |= OF_AMBUSH;
}

// ---- thinking ----------------------------------------------------------------------------

// Waiting at a door for the thrower bosses: once it is open they claim the
// tile beyond in every mode.
static bool ThrowerDoorWaitDone(objstruct *ob)
{
    return WaitAtDoor(ob, true);
}

// Morbek, Gift, Fat and the final boss: throw when there is a line of fire
// and a free record for the projectile, else dodge about, keeping their
// distance once the player is within three tiles.
static void ThrowerThink(objstruct *ob, const statestruct *attack)
{
    bool dodge = false;
    // Measured once, before any movement, and used for every step chosen in this frame, even if
    // the boss passes several tile centres.
    const int dist = TileDistance(ob);

    if (CheckLine(ob))
    {
        ob->outofsight = 0;
        // The chance is 8 out of 256 per tic whatever the distance, so a frame of 2 tics throws
        // once in 16 tries. The roll stands before the pool test, so a number is drawn even when
        // no record is free; on a full pool the boss keeps moving instead of starting a throw that
        // cannot happen.
        if ((unsigned)US_RndT() < (unsigned)(tics << 3) && objfreelist)
        {
            NewState(ob, attack);
            return;
        }
        dodge = true;
    }
    else
        ob->outofsight = 1;

    // The first direction depends on sight alone. Keeping away from a near player begins only with
    // the choices made at tile centres in the loop below.
    if (ob->dir == nodirection)
    {
        if (dodge)
            SelectDodgeDir(ob);
        else
            SelectChaseDir(ob);
        if (ob->dir == nodirection)
            return;
    }

    // The final boss stands its ground; the choice above has still claimed
    // the tile it faces.
    if (ob->kind == kind_final)
        return;

    int32_t move = ob->speed * tics;
    while (move)
    {
        if (ob->distance < 0 && !ThrowerDoorWaitDone(ob))
            return;

        if (move < ob->distance)
        {
            MoveObj(ob, move);
            break;
        }

        CentreOnTile(ob);
        move -= ob->distance;

        // Nearness comes first: within three tiles the boss backs off whether or not he sees the
        // player. Only from four tiles on does the sight test decide between dodging and
        // approaching.
        if (dist < 4)
            SelectRunDir(ob);
        else if (dodge)
            SelectDodgeDir(ob);
        else
            SelectChaseDir(ob);
        if (ob->dir == nodirection)
            return;
    }
}

void T_Morbek(objstruct *ob) { ThrowerThink(ob, &s_morbekshoot1); }
void T_Fat(objstruct *ob)    { ThrowerThink(ob, &s_fatshoot1); }

// Serves two classes, because the chase rows of both Gift and the final boss name this function.
// Only the attack differs, so it goes by kind; every other kind would get the final boss's attack.
void T_Gift(objstruct *ob)
{
    ThrowerThink(ob, ob->kind == kind_gift ? &s_giftshoot1 : &s_finalshoot1);
}

// Much like ThrowerThink, with three differences: he attacks less often, he dodges even when the
// player is out of sight, and he does not back away from a near player. One successful roll starts
// s_fakeshoot1, a volley of eight rows that each call T_FakeFire.
void T_Fake(objstruct *ob)
{
    if (CheckLine(ob))
    {
        ob->outofsight = 0;
        // The chance is 2 out of 256 per tic, a quarter of the other throwers' rate: a frame of 2
        // tics attacks once in 64 tries.
        if ((unsigned)US_RndT() < (unsigned)(tics << 1) && objfreelist)
        {
            NewState(ob, &s_fakeshoot1);
            return;
        }
    }
    else
        ob->outofsight = 1;

    if (ob->dir == nodirection)
    {
        SelectDodgeDir(ob);
        if (ob->dir == nodirection)
            return;
    }

    // He never claims a door tile, so there is no door to wait for.
    int32_t move = ob->speed * tics;
    while (move)
    {
        if (move < ob->distance)
        {
            MoveObj(ob, move);
            return;
        }

        CentreOnTile(ob);
        move -= ob->distance;

        SelectDodgeDir(ob);
        if (ob->dir == nodirection)
            return;
    }
}

// Ghosts head for the player all the time, with no sight test, no attack roll and no pause. Their
// two rows call this and swap pictures every 10 tics, without the short rows between steps that
// the walking enemies have.
void T_Ghosts(objstruct *ob)
{
    if (ob->dir == nodirection)
    {
        SelectChaseDir(ob);
        if (ob->dir == nodirection)
            return;
    }

    int32_t move = ob->speed * tics;
    while (move)
    {
        // A ghost's step may run into a door: it waits until the door is
        // open rather than counting the wait as a step taken, which would
        // never end this loop while the door is shut.
        if (ob->distance < 0 && !DoorWaitDone(ob))
            return;

        if (move < ob->distance)
        {
            MoveObj(ob, move);
            return;
        }

        CentreOnTile(ob);
        move -= ob->distance;

        SelectChaseDir(ob);
        if (ob->dir == nodirection)
            return;
    }
}

// ---- projectiles ----------------------------------------------------------------------------

bool ProjectileTryMove(objstruct *ob)
{
    // Arithmetic shifts: a box reaching past the west or north edge starts
    // at tile -1, which reads as wall.
    const int xl = (ob->x - PROJECTILE_SIZE) >> TILESHIFT;
    // The four limits give the range of tiles the box touches. Well inside a tile they all name
    // the same one; near an edge the box covers two tiles, and over a corner four. All of them
    // must let the projectile pass.
    const int yl = (ob->y - PROJECTILE_SIZE) >> TILESHIFT;
    const int xh = (ob->x + PROJECTILE_SIZE) >> TILESHIFT;
    const int yh = (ob->y + PROJECTILE_SIZE) >> TILESHIFT;

    for (int y = yl; y <= yh; y++)
        for (int x = xl; x <= xh; x++)
        {
            // Only this tile is excused; the others under the box are still tested. Skipping the
            // whole test instead would let a shot slip through a wall next to a ghost's tile.
            const word info = MapInfo(x, y);
            if (info >= FIRST_GHOST_CODE && info <= LAST_GHOST_CODE)
                continue;
            // A cell holds zero when empty, a code for something solid, or a pointer to an actor.
            // Only a code stops the flight, so projectiles pass over other enemies and are not
            // stopped by their thrower, whose tile they start in.
            const uintptr_t cell = MapActorCode(x, y);
            if (cell && !ActorIsObject(cell))
                return false;
        }
    return true;
}

// With rolls from 0 to 255 shifted down to 0 to 31, a syringe costs 20 to 51, fire 0 to 31, and a
// rocket or goo 30 to 61, before TakeDamage has its say. A kind without a case does no damage and
// draws no number.
static int ProjectileDamage(const objstruct *ob)
{
    switch (ob->kind)
    {
    case kind_needle: return 20 + (US_RndT() >> 3);
    case kind_fire:   return US_RndT() >> 3;
    case kind_rocket:
    case kind_goo:    return 30 + (US_RndT() >> 3);
    default:          return 0;
    }
}

// Moves a projectile along its fixed angle for one frame, then tests walls and the player in that
// order. The wall test comes first, so a shot that ends inside something solid is gone even if the
// player stands right beside it.
void T_Projectile(objstruct *ob)
{
    // A flight angle read back from a saved game may lie outside the circle.
    int angle = ob->angle % ANGLE_STEPS;
    // The remainder keeps the sign of the angle, so a stored -10 is still -10 after it and becomes
    // ANGLE_STEPS - 10 here. Without this step the sine and cosine tables would be read before
    // their start.
    if (angle < 0)
        angle += ANGLE_STEPS;

    const int32_t move = ob->speed * tics;
    fixed deltax = FixedMul(move, costable[angle]);
    // Map y grows southwards while angles grow from east towards north, hence the minus sign.
    // ThrowAngle reverses y in the same way; changing only one of them would send throws the wrong
    // way along that axis.
    fixed deltay = -FixedMul(move, sintable[angle]);
    // Limited from above only; stored demos rely on the negative side
    // staying unlimited.
    if (deltax > TILE_UNITS)
        deltax = TILE_UNITS;
    if (deltay > TILE_UNITS)
        deltay = TILE_UNITS;

    ob->x += deltax;
    ob->y += deltay;

    // The position has already been advanced, so a rocket bursts at the place that stopped it. A
    // rocket changes into the explosion rows, which run out by themselves. The other kinds get a
    // null state at once, the same end that the last smoke and explosion rows lead to.
    if (!ProjectileTryMove(ob))
    {
        if (ob->kind == kind_rocket)
        {
            PlaySoundLocGlobal(SND_EXPLOSION, ob->x, ob->y);
            NewState(ob, &s_boom1);
        }
        else
            ob->state = nullptr;
        return;
    }

    const int64_t dx = llabs((int64_t)ob->x - player->x);
    const int64_t dy = llabs((int64_t)ob->y - player->y);
    // The same box test on both axes as for the dog, measured at the new position only. The
    // projectile itself is passed as the source of the damage, and the null state removes it so
    // that it cannot hit again in the next frame.
    if (dx <= PROJECTILE_REACH && dy <= PROJECTILE_REACH)
    {
        TakeDamage(ProjectileDamage(ob), ob);
        ob->state = nullptr;
        return;
    }

    // Refreshed only after a clear flight, so tilex and tiley name a tile the projectile was
    // allowed to enter. The actor map is not touched: a projectile claims no tile and blocks
    // nobody.
    ob->tilex = (uint16_t)(ob->x >> TILESHIFT);
    ob->tiley = (uint16_t)(ob->y >> TILESHIFT);
}

// Returns the direction from one point to another as a step from 0 to ANGLE_STEPS - 1, with 0 for
// east and a quarter turn for north. Fractions are cut off, not rounded. The coordinate
// differences are taken in 32 bits, which is ample for two points on the map.
int ThrowAngle(fixed fromx, fixed fromy, fixed tox, fixed toy)
{
    constexpr double TURN = 6.283185314;
    const int32_t deltax = tox - fromx;
    const int32_t deltay = fromy - toy;
    float a = (float)atan2((double)deltay, (double)deltax);
    // atan2 gives values from minus to plus half a turn, and the southern half comes out negative.
    // Adding a full turn moves it behind the northern half, so due south lands at three quarters
    // of ANGLE_STEPS.
    if (a < 0)
        a = (float)(a + TURN);
    int angle = (int)(a / TURN * ANGLE_STEPS);
    // Just below zero the sum rounds up to a whole turn.
    if (angle >= ANGLE_STEPS)
        angle -= ANGLE_STEPS;
    return angle;
}

// Launches a projectile from the thrower straight at the player.
static void Launch(objstruct *ob, const statestruct *state, actorkind kind, int32_t speed,
                   int sound)
{
    // The aim is taken once, at the player's position in this moment. T_Projectile does not
    // correct it later, so a player who keeps moving can step out of the way.
    const int angle = ThrowAngle(ob->x, ob->y, player->x, player->y);

    // Takes a record from the pool and leaves it in newobj, so every caller has to test
    // objfreelist first. The fields are filled in by hand because SpawnNewObj would also place the
    // projectile on the actor map, where it would block the thrower's own tile.
    GetNewActor();
    newobj->state = state;
    newobj->ticsleft = 1;
    newobj->tilex = ob->tilex;
    newobj->tiley = ob->tiley;
    newobj->x = ob->x;
    newobj->y = ob->y;
    newobj->dir = nodirection;
    newobj->angle = (int16_t)angle;
    newobj->speed = speed;
    // Assigned, not added to what was there, so the projectile starts with no other flag and in
    // particular is not shootable.
    newobj->flags = OF_UNMARKED;
    newobj->kind = kind;
    newobj->active = 1;

    PlaySoundLocGlobal((word)sound, newobj->x, newobj->y);
}

// Every throw tests the pool first: on a crowded level the throw is
// skipped rather than ending the game.
void T_MorbekThrow(objstruct *ob)
{
    if (!objfreelist)
        return;
    Launch(ob, &s_needle1, kind_needle, PROJECTILE_SPEED, SND_THROW_SYRINGE);
}

// Shared by Gift, Fat and the final boss. For the first two it is the action of one row. For the
// final boss it is the think function of s_finalshoot1, a row of 30 tics, so it is called again
// and again, and gootics is what spaces his throws.
void T_GiftThrow(objstruct *ob)
{
    if (ob->kind == kind_final)
    {
        // No goo leaves while the pause from the last throw is still running. The pause is set
        // only after a launch, so a throw skipped for want of a free record may be tried again on
        // the next call.
        if (gootics)
            return;
        if (!objfreelist)
            return;
        Launch(ob, &s_goo1, kind_goo, PROJECTILE_SPEED, SND_THROW_ROCKET);
        gootics = GOO_PAUSE;
        return;
    }
    if (!objfreelist)
        return;
    Launch(ob, &s_rocket, kind_rocket, PROJECTILE_SPEED, SND_THROW_ROCKET);
}

void T_FakeFire(objstruct *ob)
{
    // A full pool breaks off the volley and sends him back to the chase. Merely skipping the
    // throw, as the others do, would leave him standing through up to eight rows without any fire.
    if (!objfreelist)
    {
        NewState(ob, &s_fakechase1);
        return;
    }
    Launch(ob, &s_fire1, kind_fire, FIRE_SPEED, SND_THROW_FIRE);
}

void A_Smoke(objstruct *ob)
{
    if (!objfreelist)
        return;                 // no room for the puff: the trail thins out
    GetNewActor();
    newobj->state = &s_smoke1;
    // The first puff stays for 6 tics instead of the 3 in its row, and the three following rows
    // use their own times. The smoke rows have no think function, so no speed, angle or direction
    // is needed: the puff hangs where the rocket was and vanishes after s_smoke4.
    newobj->ticsleft = 6;
    newobj->tilex = ob->tilex;
    newobj->tiley = ob->tiley;
    newobj->x = ob->x;
    newobj->y = ob->y;
    newobj->kind = kind_inert;
    newobj->active = 1;
    newobj->flags = OF_UNMARKED;
}

// ---- Vordran and the final boss ---------------------------------------------------------------

void A_MechaSound(objstruct *ob)
{
    // The steps are heard only when the armour's area is connected to the player's, so they give
    // no warning from behind closed doors. Two of the four walking phases call this, which makes
    // one step for each foot.
    if (AreaConnected(ob->areaindex))
        PlaySoundLocGlobal(SND_MECHA_STEP, ob->x, ob->y);
}

// Called from the third row of the armour's death. It creates a separate actor for the man inside,
// while the old one goes on to s_mechadie4 and stays behind as the empty armour. The new actor
// begins in a running state, with no standing phase and no need to notice the player.
void A_VordranMorph(objstruct *ob)
{
    static const int16_t vordranhitpoints[NUM_DIFFICULTIES] = {500, 700, 800, 900};

    SpawnNewObj(ob->tilex, ob->tiley, &s_vordranchase1);
    newobj->speed = VORDRAN_SPEED;
    // Position, remaining distance and direction are taken over, so he steps out exactly where the
    // armour stopped, not at the tile centre, and finishes the step it had begun.
    newobj->x = ob->x;
    newobj->y = ob->y;
    newobj->distance = ob->distance;
    newobj->dir = ob->dir;
    // Out of the armour he is already fighting.
    newobj->flags = (ob->flags | OF_SHOOTABLE) & ~OF_MARKIFEMPTY;
    // This kind gives him his own shooting state in ShootState and his own death cry. He is not
    // added to killsonlevel; only the armour was counted, when it was spawned.
    newobj->kind = kind_vordran;
    // The same limit as in StartHitPoints, repeated because this form has a table of its own.
    // Difficulty 1 gives 700, and anything above 3 gives 900.
    const int difficulty = gamestate.difficulty < 0 ? 0
                         : gamestate.difficulty >= NUM_DIFFICULTIES ? NUM_DIFFICULTIES - 1
                         : gamestate.difficulty;
    newobj->hitpoints = vordranhitpoints[difficulty];
}

void A_Slurpie(objstruct *)
{
    SD_PlaySound(SND_SLURP);
}

// Ends the game in victory from the final boss's last death row. That row leads back to itself, so
// this may run more than once, which does no harm as it only sets the same value again.
void A_Victory(objstruct *)
{
    playstate = play_victorious;
}

// =============================================================================================
// The victory run
// =============================================================================================

constexpr int32_t RK_RUN_SPEED  = 2048;
constexpr int32_t RK_JUMP_SPEED = 680;
constexpr int     RK_RUN_TILES  = 6;
constexpr int     SND_RK_YELL   = 72;

void SpawnRKVictory()
{
    // The figure claims the tile south of the player and starts from the
    // player's own position.
    SpawnNewObj(player->tilex, (unsigned)player->tiley + 1, &s_rkrun1);
    // The coordinates replace the ones from spawning, while tilex and tiley go on naming the
    // claimed tile. This is the same split between position and target that the walking loops
    // expect.
    newobj->x = player->x;
    newobj->y = player->y;
    newobj->kind = kind_rk;
    newobj->dir = north;
    newobj->aux1 = RK_RUN_TILES;
}

// Runs the figure along the path arrows for a set number of tiles, then starts the jump. The
// budget loop is that of T_Path, but with a fixed speed in place of ob->speed and with no look-out
// for the player.
void T_RKRun(objstruct *ob)
{
    int32_t move = RK_RUN_SPEED * tics;
    while (move)
    {
        if (move < ob->distance)
        {
            MoveObj(ob, move);
            return;
        }

        CentreOnTile(ob);
        move -= ob->distance;
        SelectPathDir(ob);

        // Counted on each arrival at a tile centre: aux1 starts at 6, so the sixth arrival starts
        // the jump and the rest of the frame's movement is dropped. The next direction is chosen
        // before the count, because T_RKJump moves on along it without choosing one itself.
        if (--ob->aux1 == 0)
        {
            NewState(ob, &s_rkjump1);
            return;
        }
    }
}

// Moves without tile centres or claims, at a third of the running speed. Three rows of 14 tics
// call it, so the whole jump covers about 42 * 680 = 28560 units; longer rows would carry the
// figure farther, as nothing here stops it.
void T_RKJump(objstruct *ob)
{
    MoveObj(ob, RK_JUMP_SPEED * tics);
}

void T_RKYell(objstruct *ob)
{
    PlaySoundLocGlobal(SND_RK_YELL, ob->x, ob->y);
}

// Belongs to the last jump row, which has no think function and lasts 300 tics, so the figure
// holds its pose there. It sets the same play state as A_Victory, and both ways of winning end
// alike.
void T_RKDone(objstruct *)
{
    playstate = play_victorious;
}
