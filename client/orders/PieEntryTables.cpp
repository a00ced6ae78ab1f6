// The menu's fixed tables: every record once, named by its label's text
// (a letter tells records with the same label apart), then the lists in menu
// order and the classes that use them.
#include <array>

#include "client/orders/PieEntry.h"

namespace client {
namespace {

// Header bits that read like record numbers.
constexpr std::int32_t kHeaderBanking = 0x1000;
// The column decides what a number means: 0x8000 is this header in the display column but kPicker2
// in the mode column.
constexpr std::int32_t kHeaderSurvey = 0x8000;

// The columns follow PieEntry: text, kind, order, param, mode, display, helpOrClass,
// stateVariable, stateField. Here label 640 gives object order 15, and mode 0 makes it act at
// once.
constexpr PieEntry k640{640, 1, 15, 0, 0, 0, 0, 0, 0};
// Differs from k640 in display bit 0x1 alone, the underline. Many lettered records vary just in
// how they are drawn, so pick the variant by its place in the list.
constexpr PieEntry k640a{640, 1, 15, 0, 0, 0x1, 0, 0, 0};
// Display 0x800 puts the "Navigation:" header on this record. In the mode column the same number
// would be kPicker1.
constexpr PieEntry k641{641, 1, 7, 0, 0, 0x800, 0, 0, 0};
constexpr PieEntry k642{642, 1, 0, 0, 0x1, 0, 0, 0, 0};
constexpr PieEntry k642a{642, 1, 0, 0, 0x1, 0x1, 0, 0, 0};
// Mode 0x6 is kOwnTarget 0x2 plus kForeignTarget 0x4, so the prompt names both sides joined by the
// "or" text.
constexpr PieEntry k643{643, 1, 1, 0, 0x6, 0, 0, 0, 0};
constexpr PieEntry k643a{643, 1, 1, 0, 0x6, 0x1, 0, 0, 0};
// Mode 0x8 is kBearing: the prompt stays empty and the picked angle is kept between draws.
constexpr PieEntry k644{644, 1, 2, 0, 0x8, 0, 0, 0, 0};
constexpr PieEntry k644a{644, 1, 2, 0, 0x8, 0x1, 0, 0, 0};
constexpr PieEntry k645{645, 1, 32, 0, 0, 0x1, 0, 0, 0};
constexpr PieEntry k646{646, 1, 18, 0, 0, 0, 0, 0, 0};
constexpr PieEntry k647{647, 1, 38, 0, 0, 0, 0, 0, 0};
constexpr PieEntry k648{648, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr PieEntry k648a{648, 0, 0, 0, 0, 0x1, 0, 0, 0};
// Kind 2 is the flag-off action, and k652 does the same under another label. This one is used for
// unowned islands, k652 for foreign ones.
constexpr PieEntry k649{649, 2, 0, 0, 0, 0, 0, 0, 0};
constexpr PieEntry k650{650, 6, 0, 0, 0, 0x1, 0, 0, 0};
// Mode 0x400 is kConfirm, which asks before acting. The same number in the display column is the
// "Special:" header, so the two columns must not be swapped.
constexpr PieEntry k651{651, 8, 0, 0, 0x400, 0, 0, 0, 0};
constexpr PieEntry k652{652, 2, 0, 0, 0, 0, 0, 0, 0};
constexpr PieEntry k653{653, 1, 6, 0, 0, 0, 0, 0, 0};
constexpr PieEntry k653a{653, 1, 6, 0, 0, 0x1, 0, 0, 0};
constexpr PieEntry k654{654, 1, 26, 0, 0x6, 0, 0, 0, 0};
constexpr PieEntry k655{655, 1, 23, 0, 0x4, 0x200, 0, 0, 0};
// The k656 records all send order 33 and differ in the picker they open and in their header or
// underline. 0x40 is kPicker0, 0x800 kPicker1, 0x8000 kPicker2, 0x10000 kPicker3 and 0x20000
// kPicker4.
constexpr PieEntry k656{656, 1, 33, 0, pie_mode::kPicker2, 0x400, 0, 0, 0};
constexpr PieEntry k656a{656, 1, 33, 0, pie_mode::kPicker2, 0x401, 0, 0, 0};
constexpr PieEntry k656b{656, 1, 33, 0, 0x10000, 0x401, 0, 0, 0};
constexpr PieEntry k656c{656, 1, 33, 0, 0x40, 0x401, 0, 0, 0};
// Carries no header bit, unlike k656e, for lists where the entry continues a group that has
// already been headed.
constexpr PieEntry k656d{656, 1, 33, 0, 0x40, 0, 0, 0, 0};
constexpr PieEntry k656e{656, 1, 33, 0, 0x40, 0x400, 0, 0, 0};
constexpr PieEntry k656f{656, 1, 33, 0, 0x800, 0x400, 0, 0, 0};
constexpr PieEntry k656g{656, 1, 33, 0, 0x10000, 0x400, 0, 0, 0};
constexpr PieEntry k656h{656, 1, 33, 0, 0x20000, 0, 0, 0, 0};
// Mode 0x16 is kTransfer 0x10 plus both target bits, and the transfer bit is what keeps the prompt
// empty. Display 0x100 is the "Resource transfer:" header.
constexpr PieEntry k657{657, 1, 56, 0, 0x16, 0x100, 0, 0, 0};
constexpr PieEntry k657a{657, 1, 56, 0, 0x16, 0x101, 0, 0, 0};
constexpr PieEntry k660{660, 1, 22, 1, 0x6, 0, 0, 0, 0};
constexpr PieEntry k661{661, 1, 35, 0, 0, 0, 0, 0, 0};
constexpr PieEntry k662{662, 1, 38, 0, 0x400, 0x400, 0, 0, 0};
// Display 0x20 is the help mark. In these records it goes together with a nonzero helpOrClass,
// here -26; set or clear the two as a pair.
constexpr PieEntry k664{664, 1, 34, 5, 0x6, 0x20, -26, 0, 0};
constexpr PieEntry k665{665, 1, 34, 4, 0x6, 0x20, -27, 0, 0};
constexpr PieEntry k666{666, 1, 11, 0, 0, kHeaderSurvey, 0, 0, 0};
constexpr PieEntry k666a{666, 1, 11, 0, 0x1, kHeaderSurvey, 0, 0, 0};
constexpr PieEntry k667{667, 1, 15, 1, 0, 0, 0, 0, 0};
constexpr PieEntry k668{668, 1, 38, 0, 0x400, 0, 0, 0, 0};
constexpr PieEntry k669{669, 1, 12, 56, 0, 0x402, 0, 0, 0};
// Kind 7 drops a marker and sends no object order, hence order -1. It still waits for a
// confirmation.
constexpr PieEntry k670{670, 7, -1, 0, 0x400, 0x20, -28, 0, 0};
constexpr PieEntry k672{672, 1, 23, 0, 0x6, 0x400, 0, 0, 0};
constexpr PieEntry k673{673, 1, 10, 0, 0x400, 0, 0, 0, 0};
// Mode 0x200 is kRoute, while 0x200 in the display column is the "Tactical and defence:" header.
// Display 0x2000 heads the "Trading routes:" group.
constexpr PieEntry k674{674, 1, 36, 0, 0x200, 0x2000, 0, 0, 0};
constexpr PieEntry k675{675, 1, 39, 0, 0, 0, 0, 0, 0};
// Display 0x80 is the state tag, which the last two columns go with. The tagged records here all
// send order 32, and no untagged record has a nonzero state variable or field.
constexpr PieEntry k676{676, 1, 32, 0, 0, 0x80, 0, 0, 0};
constexpr PieEntry k677{677, 1, 38, 0, 0x400, 0x400, 0, 0, 0};
constexpr PieEntry k678{678, 1, 38, 0, 0x400, 0x200, 0, 0, 0};
constexpr PieEntry k678a{678, 1, 38, 0, 0x400, 0x400, 0, 0, 0};
constexpr PieEntry k679{679, 1, 32, 0, 0, 0x80, 0, 0, 0};
constexpr PieEntry k679a{679, 1, 32, 0, 0, 0x480, 0, 0, 0};
constexpr PieEntry k680{680, 1, 22, 1, 0x6, 0, 0, 0, 0};
constexpr PieEntry k680a{680, 1, 22, 2, 0x6, 0, 0, 0, 0};
constexpr PieEntry k680b{680, 1, 22, 2, 0x6, 0x1, 0, 0, 0};
constexpr PieEntry k681{681, 1, 32, 0, 0, 0x80, 0, 1, 0};
constexpr PieEntry k681a{681, 1, 32, 0, 0, 0x80, 0, 1, 2};
constexpr PieEntry k681b{681, 1, 32, 0, 0, 0x480, 0, 0, 0};
constexpr PieEntry k681c{681, 1, 32, 1, 0, 0x80, 0, 1, 1};
constexpr PieEntry k682{682, 1, 32, 1, 0, 0x80, 0, 1, 0};
// Mode 0x80 is kOption, not the state tag of the display column. It adds the option clause to the
// prompt while objects are chosen.
constexpr PieEntry k684{684, 1, 4, 0, 0x80, 0x200, 0, 0, 0};
constexpr PieEntry k684a{684, 1, 4, 0, 0x80, 0x201, 0, 0, 0};
constexpr PieEntry k685{685, 1, 32, 1, 0, 0x80, 0, 1, 1};
// Shares order 17 with k687; the param, -1 against 0, and the island mode tell the two apart.
constexpr PieEntry k686{686, 1, 17, -1, 0, 0, 0, 0, 0};
constexpr PieEntry k687{687, 1, 17, 0, 0x1, 0, 0, 0, 0};
constexpr PieEntry k688{688, 1, 18, 0, 0, 0x800, 0, 0, 0};
constexpr PieEntry k689{689, 1, 1, 0, 0x6, 0, 0, 0, 0};
constexpr PieEntry k689a{689, 1, 1, 0, 0x6, 0x401, 0, 0, 0};
constexpr PieEntry k690{690, 1, 32, 0, 0, 0x480, 0, 0, 0};
constexpr PieEntry k695{695, 1, 32, 2, 0, 0x480, 0, 1, 3};
constexpr PieEntry k696{696, 1, 32, 3, 0, 0x80, 0, 1, 2};
constexpr PieEntry k699{699, 1, 15, 0, 0, 0x1, 0, 0, 0};
constexpr PieEntry k699a{699, 1, 15, 0, 0, 0, 0, 0, 0};
constexpr PieEntry k700{700, 1, 37, 0, 0, 0, 0, 0, 0};
constexpr PieEntry k701{701, 1, 38, 0, 0x400, 0x401, 0, 0, 0};
constexpr PieEntry k701a{701, 1, 38, 0, 0x400, 0x400, 0, 0, 0};
constexpr PieEntry k702{702, 1, 52, 0, 0x100000, 0, 0, 0, 0};
constexpr PieEntry k702a{702, 1, 52, 0, 0x100000, 0x4000, 0, 0, 0};
constexpr PieEntry k703{703, 1, 53, 0, 0x400, 0, 0, 0, 0};
// Same label as k703 but a different order code, 21 instead of 53. Equal label text does not mean
// that two records are interchangeable.
constexpr PieEntry k703a{703, 1, 21, 0, 0x400, 0, 0, 0, 0};
// The display value is 0x10a0: banking header 0x1000, state tag 0x80 and help mark 0x20.
constexpr PieEntry k704{704, 1, 32, 0, 0, kHeaderBanking | 0xa0, -34, 0, 0};
constexpr PieEntry k704a{704, 1, 32, 0, 0, kHeaderBanking | 0xa0, -34, 0, 1};
constexpr PieEntry k705{705, 1, 32, 1, 0, 0xa0, -35, 1, 0};
constexpr PieEntry k705a{705, 1, 32, 1, 0, 0xa0, -35, 1, 1};
// 0x40a1 combines four bits: the "Quantum net:" header 0x4000, state tag 0x80, help mark 0x20 and
// underline 0x1.
constexpr PieEntry k706{706, 1, 32, 2, 0, 0x40a1, -36, 0, 1};
constexpr PieEntry k706a{706, 1, 32, 2, 0, 0x40a1, -36, 0, 2};
constexpr PieEntry k707{707, 1, 32, 4, 0, 0x80, 0, 0, 0};
constexpr PieEntry k708{708, 1, 41, 0, 0x6, 0, 0, 0, 0};
// Kind 9 opens a help page, so the order column holds the page, -16, and not an order code.
constexpr PieEntry k709{709, 9, -16, 0, 0, 0x1, 0, 0, 0};
constexpr PieEntry k710{710, 1, 37, 0, 0, 0x20, -25, 0, 0};
constexpr PieEntry k711{711, 1, 19, 0, 0, kHeaderBanking | 0x20, -21, 0, 0};
constexpr PieEntry k712{712, 1, 20, 0, 0x20, 0x400, 0, 0, 0};
constexpr PieEntry k712a{712, 1, 20, 0, 0x20, 0x420, -23, 0, 0};
// Mode 0x4000 is kGateCode and, in k715, 0x2000 is kGateNumber. Both take away the usual start of
// the prompt.
constexpr PieEntry k713{713, 1, 42, 0, 0x4000, 0, 0, 0, 0};
constexpr PieEntry k713a{713, 1, 42, 0, 0x4000, 0x20, -22, 0, 0};
constexpr PieEntry k714{714, 1, 21, 0, 0, 0x1, 0, 0, 0};
constexpr PieEntry k715{715, 1, 43, 0, 0x2000, 0, 0, 0, 0};
constexpr PieEntry k715a{715, 1, 43, 0, 0x2000, 0x20, -24, 0, 0};
constexpr PieEntry k716{716, 1, 32, 0, 0, 0x80, 0, 1, 0};
constexpr PieEntry k716a{716, 1, 32, 0, 0, 0x480, 0, 0, 0};
constexpr PieEntry k716b{716, 1, 32, 2, 0, 0x80, 0, 1, 3};
constexpr PieEntry k717{717, 1, 12, 0, 0x400, 0x400, 0, 0, 0};
constexpr PieEntry k718{718, 1, 12, 1, 0x40000, 0, 0, 0, 0};
constexpr PieEntry k719{719, 1, 4, 0, 0x80, 0x208, 0, 0, 0};
constexpr PieEntry k719a{719, 1, 4, 0, 0x80, 0x210, 0, 0, 0};
constexpr PieEntry k720{720, 1, 4, 0, 0x80, 0x200, 0, 0, 0};
constexpr PieEntry k721{721, 1, 38, 0, 0, kHeaderBanking, 0, 0, 0};
constexpr PieEntry k725{725, 1, 41, 0, 0x6, 0, 0, 0, 0};
constexpr PieEntry k726{726, 1, 32, 0, 0, 0x80, 0, 1, 0};
constexpr PieEntry k726a{726, 1, 32, 0, 0, 0x480, 0, 0, 5};
constexpr PieEntry k726b{726, 1, 32, 0, 0, 0x80, 0, 0, 5};
constexpr PieEntry k726c{726, 1, 32, 2, 0, 0x480, 0, 0, 0};
constexpr PieEntry k727{727, 1, 6, 0, 0, 0, 0, 0, 0};
// Sends order 0 as k642 does, but with kIslandPrompt in place of kIsland: while objects are chosen
// it shows a text asking for an island, where k642 shows none.
constexpr PieEntry k728{728, 1, 0, 220000, 0x400000, 0x200, 0, 0, 0};
constexpr PieEntry k729{729, 1, 38, 0, 0x400, 0x400, 0, 0, 0};
constexpr PieEntry k730{730, 1, 12, 0, 0x400, 0x400, 0, 0, 0};
constexpr PieEntry k731{731, 1, 32, 0, 0, 0x80, 0, 1, 0};
constexpr PieEntry k732{732, 1, 32, 0, 0, 0x480, 0, 0, 0};
constexpr PieEntry k733{733, 1, 15, 0, 0, 0x1, 0, 0, 0};
constexpr PieEntry k734{734, 1, 38, 0, 0x400, 0, 0, 0, 0};
constexpr PieEntry k736{736, 1, 12, 0, 0x400, 0x400, 0, 0, 0};
// Display 0x440 is the links card 0x40 plus the "Special:" header 0x400. The card bit also changes
// the prompt, which then asks for a linked object of one's own; k737a has neither bit.
constexpr PieEntry k737{737, 1, 52, 0, 0x2, 0x440, 0, 0, 0};
constexpr PieEntry k737a{737, 1, 52, 0, 0x2, 0, 0, 0, 0};
constexpr PieEntry k738{738, 1, 53, 0, 0x2, 0x40, 0, 0, 0};
constexpr PieEntry k738a{738, 1, 53, 0, 0x2, 0, 0, 0, 0};
constexpr PieEntry k739{739, 1, 32, 0, 0, 0x80, 0, 0, 0};
constexpr PieEntry k740{740, 1, 54, 0, 0x200000, 0, 0, 0, 0};
constexpr PieEntry k741{741, 1, 38, 0, 0x400, 0, 0, 0, 0};
constexpr PieEntry k742{742, 1, 32, 0, 0x400, 0x400, 0, 0, 0};
constexpr PieEntry k743{743, 1, 20, 0, 0x400, 0x20, -33, 0, 0};
constexpr PieEntry k744{744, 1, 32, 0, 0, 0x80, 0, 2, 0};
constexpr PieEntry k746{746, 1, 41, 0, 0x2, 0x400, 0, 0, 0};
constexpr PieEntry k747{747, 1, 38, 0, 0, 0x200, 0, 0, 0};
constexpr PieEntry k749{749, 1, 32, 0, 0, 0x480, 0, 0, 0};
constexpr PieEntry k750{750, 1, 38, 0, 0x400, 0, 0, 0, 0};
constexpr PieEntry k751{751, 1, 12, 0, 0x400, 0x400, 0, 0, 0};
constexpr PieEntry k843{843, 1, 32, 0, 0, 0x280, 0, 0, 2};
constexpr PieEntry k844{844, 1, 32, 1, 0, 0x80, 0, 0, 1};
constexpr PieEntry k1079{1079, 10, 0, 0, 0, 0x1, 0, 0, 0};
constexpr PieEntry k1080{1080, 1, 32, 10, 0, 0x80, 0, 0, 4};
constexpr PieEntry k1080a{1080, 1, 32, 1, 0, 0x80, 0, 0, 1};
// Mode 0x800000 is kAnyIsland, which has its own prompt text. k1940 is the same order under
// another label.
constexpr PieEntry k1218{1218, 1, 12, 2, 0x800000, 0, 0, 0, 0};
constexpr PieEntry k1940{1940, 1, 12, 2, 0x800000, 0, 0, 0, 0};
constexpr PieEntry k1941{1941, 1, 9, 0, 0x400, 0x4, 0, 0, 0};
constexpr PieEntry k1942{1942, 1, 9, 0, 0x400, 0x4, 0, 0, 0};
constexpr PieEntry k1943{1943, 1, 9, 0, 0x400, 0x4, 0, 0, 0};
constexpr PieEntry k1944{1944, 1, 9, 0, 0x400, 0x4, 0, 0, 0};

// Ties a class id to its list. The span owns nothing; it views one of the constexpr arrays below,
// which live as long as the program, so it can be handed out freely.
struct ClassList {
    std::int32_t classId;
    std::span<const PieEntry> entries;
};

// Each list holds copies of the records, made at compile time. Changing a record above therefore
// changes every list that names it, while reordering a list affects the classes mapped to it and
// no others.
constexpr PieEntry kUnownedIslandList[] = {k1079, k649};
constexpr PieEntry kForeignIslandList[] = {k1079, k648a, k652};
constexpr PieEntry kOwnIslandList[] = {k1079, k650, k651};
// Leaves out k650, the home island action, which the list for other own islands offers.
constexpr PieEntry kOwnHomeIslandList[] = {k1079, k651};
constexpr PieEntry kForeignObjectList[] = {k648};
constexpr PieEntry kList99[] = {k640, k641, k642, k643, k644a, k645, k646, k647};
constexpr PieEntry kList52[] = {k640, k657, k680};
constexpr PieEntry kList54[] = {k1942, k640, k684, k656};
constexpr PieEntry kList59[] = {k1943, k640, k684, k656};
constexpr PieEntry kList60[] = {k1944, k640, k684, k656, k716};
constexpr PieEntry kList92[] = {k640, k684, k656, k716};
// One list for two classes, 55 and 69: an edit here changes both menus.
constexpr PieEntry kList55_69[] = {k1941, k657, k680};
constexpr PieEntry kList95[] = {k657, k680};
constexpr PieEntry kList56[] = {k666, k667, k678a};
constexpr PieEntry kList51[] = {k640, k666, k657, k680};
constexpr PieEntry kList50[] = {k640, k666, k667, k720, k657, k680};
constexpr PieEntry kList61[] = {k640, k728, k657};
constexpr PieEntry kList57[] = {k699, k700, k706, k702, k703, k704, k705, k701a, k657, k680};
constexpr PieEntry kList58[] = {k640, k716a, k682, k657, k680};
constexpr PieEntry kList93[] = {k640, k684, k725, k656, k726b, k657, k680};
constexpr PieEntry kList62[] = {k640, k843, k844, k726c, k657, k680};
// A header belongs to the record that opens its group, so order matters. Here k641 opens
// navigation, k666 survey, k717 special and k657a resource transfer; a record without header bits,
// such as k667, reads under the header before it.
constexpr PieEntry kList29_43[] = {k640, k641, k653, k642,  k643, k654,  k644, k666,
                                   k667, k717, k718, k657a, k660, k680a, k1080};
constexpr PieEntry kList26_28_46_42[] = {k640, k641, k653,  k642,  k643, k654,  k644,
                                         k674, k675, k656g, k657a, k660, k680a, k1080};
// k656b brings the "Special:" header, so the plain k679 can follow it. kList127 has no such record
// before that entry and uses k679a, whose display 0x480 adds the header itself.
constexpr PieEntry kList27[] = {k640, k641, k653,  k642, k643,  k654, k644,  k666,
                                k674, k675, k656b, k679, k657a, k660, k680a, k1080};
constexpr PieEntry kList84[] = {k640, k641, k653,  k642, k643,   k654, k644,
                                k674, k675, k656b, k676, k1080a, k657};
constexpr PieEntry kList20[] = {k640, k641, k653, k642, k643,  k654, k644,  k666,
                                k667, k669, k670, k668, k657a, k660, k680a, k1080};
constexpr PieEntry kList21[] = {k640, k641, k653, k642, k643, k644, k666, k670, k1080};
constexpr PieEntry kList129[] = {k640, k641, k653, k642, k643,  k654, k644,  k684, k668,
                                 k666, k667, k669, k670, k657a, k660, k680a, k1080};
constexpr PieEntry kList23_24_25_45[] = {k640,  k641, k653, k642,  k643, k654, k644,
                                         k684a, k686, k687, k656e, k657, k1080};
constexpr PieEntry kList30[] = {k640, k688, k689, k690, k657a, k660, k680a};
constexpr PieEntry kList31[] = {k640, k641, k653a, k642, k643, k654, k644, k656f, k719, k657, k1080};
constexpr PieEntry kList32[] = {k640, k641,  k653,  k642, k643,  k654, k644,
                                k655, k656h, k657a, k660, k680a, k1080};
constexpr PieEntry kList33[] = {k640, k641, k653, k642, k643a, k661, k662, k657a, k660, k680b, k664, k665};
constexpr PieEntry kList35[] = {k640, k641,  k653,  k642,  k643, k654,  k644, k684,
                                k725, k656d, k726a, k657a, k660, k680a, k1080};
constexpr PieEntry kList36[] = {k640a, k727};
constexpr PieEntry kList37[] = {k640, k641,  k653,  k642, k643,  k654, k644,
                                k730, k1940, k657a, k660, k680a, k1080};
constexpr PieEntry kList77[] = {k640, k729};
constexpr PieEntry kList34[] = {k640, k641, k653,  k642, k643,  k654, k644,
                                k672, k673, k657a, k660, k680a, k1080};
constexpr PieEntry kList66[] = {k640, k657, k680};
constexpr PieEntry kList65[] = {k640, k666, k695, k696, k657, k680};
constexpr PieEntry kList64[] = {k640, k666, k667, k720, k721, k657, k680};
constexpr PieEntry kList68[] = {k640, k684, k656a, k731, k681c, k657};
constexpr PieEntry kList96[] = {k657, k680};
// Compared with kList57, the lettered records k704a, k705a and k706a read a state field one
// higher: 1, 1 and 2 instead of 0, 0 and 1. Mixing the two sets would tie an entry to another
// field.
constexpr PieEntry kList97[] = {k699, k700, k706a, k702, k703, k704a, k705a, k701, k707, k708, k657, k680};
constexpr PieEntry kList38[] = {k640, k641, k653, k642,  k643, k654, k644,
                                k666, k674, k675, k656b, k679, k657, k1080};
constexpr PieEntry kList39[] = {k640,  k641, k653,  k642a, k643,  k654, k644,
                                k681b, k682, k657a, k660,  k680a, k1080};
constexpr PieEntry kList41[] = {k640, k641,  k653, k642,  k643, k654,  k644,
                                k684, k656c, k681, k657a, k660, k680a, k1080};
constexpr PieEntry kList47[] = {k640, k641, k653, k642,  k643, k654,  k644, k666a,
                                k667, k655, k668, k657a, k660, k680a, k1080};
constexpr PieEntry kList125[] = {k640,  k641,  k653,  k642, k643,  k654, k644,  k684,
                                 k656c, k681a, k716b, k685, k657a, k660, k680a, k1080};
// Uses the variants with help marks, k712a, k713a and k715a. kList82 has the same three orders
// without them.
constexpr PieEntry kList80[] = {k699, k709, k710, k711, k712a, k713a, k714, k715a, k657, k680};
constexpr PieEntry kList82[] = {k699a, k641, k653, k642, k643,  k654, k644,
                                k712,  k713, k714, k715, k657a, k660, k680a};
constexpr PieEntry kList83[] = {k640, k641, k653a, k642, k643, k654, k644, k719a, k657, k1080};
constexpr PieEntry kList81[] = {k640, k641, k653, k642, k643, k654, k644, k677, k657a, k660, k680a, k1080};
constexpr PieEntry kList91[] = {k640, k641, k653, k642, k643, k654, k644, k732, k1080};
constexpr PieEntry kList15[] = {k733, k734};
constexpr PieEntry kList100[] = {k640, k641, k653, k642, k643, k654, k644, k657a, k660, k680a, k1080};
constexpr PieEntry kList101[] = {k640, k641, k653, k642, k643, k654, k644, k736, k657a, k660, k680a, k1080};
constexpr PieEntry kList110_116[] = {k640a, k737a, k738a};
constexpr PieEntry kList111[] = {k640, k666, k657, k680};
constexpr PieEntry kList112[] = {k739, k657, k680};
constexpr PieEntry kList113[] = {k640, k737, k738};
constexpr PieEntry kList114_120[] = {k640, k737, k738, k684};
constexpr PieEntry kList115[] = {k640, k737, k738, k684a, k740, k741};
constexpr PieEntry kList117[] = {k640, k726a, k657};
constexpr PieEntry kList118[] = {k640, k657, k680};
constexpr PieEntry kList119[] = {k699, k700, k706, k702, k703a, k704, k705, k701, k657, k680};
constexpr PieEntry kList121[] = {k640, k728, k657, k680};
constexpr PieEntry kList122[] = {k640, k742, k743, k657, k680};
constexpr PieEntry kList123[] = {k640, k689a, k744, k657, k680};
// Holds the same records as kList58 but is a separate array, so a change meant for both classes
// has to be made twice.
constexpr PieEntry kList126[] = {k640, k716a, k682, k657, k680};
constexpr PieEntry kList124[] = {k640, k641, k653, k642, k643, k654, k644, k746, k657, k1080};
constexpr PieEntry kList40[] = {k640, k641, k653, k642, k643, k654, k644, k747, k657a, k660, k680a, k1080};
constexpr PieEntry kList67[] = {k640, k678};
constexpr PieEntry kList63[] = {k640, k666, k667, k749, k750, k702a, k703, k657, k680};
constexpr PieEntry kList85[] = {k640, k641, k653,  k642,  k643, k654,  k644, k666,
                                k667, k751, k1218, k657a, k660, k680a, k1080};
constexpr PieEntry kList127[] = {k640, k641, k653,  k642,  k643, k654,  k644, k666,
                                 k674, k675, k679a, k657a, k660, k680a, k1080};
constexpr PieEntry kList128[] = {k640, k684, k656a, k726, k657, k680};
constexpr PieEntry kList109[] = {k640, k684, k656a, k726, k657, k680};

// Ids are in no numeric order, so the lookup has to scan. It stops at the first match: a second
// row for an id would never be reached, and a new list has no effect until a row here names it.
constexpr ClassList kClassLists[] = {
    {99, kList99},          {52, kList52},          {54, kList54},          {59, kList59},
    {60, kList60},          {92, kList92},          {55, kList55_69},       {69, kList55_69},
    {95, kList95},          {56, kList56},          {51, kList51},          {50, kList50},
    {61, kList61},          {57, kList57},          {58, kList58},          {93, kList93},
    {62, kList62},          {29, kList29_43},       {43, kList29_43},       {26, kList26_28_46_42},
    {28, kList26_28_46_42}, {46, kList26_28_46_42}, {42, kList26_28_46_42}, {27, kList27},
    {84, kList84},          {20, kList20},          {21, kList21},          {129, kList129},
    {23, kList23_24_25_45}, {24, kList23_24_25_45}, {25, kList23_24_25_45}, {45, kList23_24_25_45},
    {30, kList30},          {31, kList31},          {32, kList32},          {33, kList33},
    {35, kList35},          {36, kList36},          {37, kList37},          {77, kList77},
    {34, kList34},          {66, kList66},          {65, kList65},          {64, kList64},
    {68, kList68},          {96, kList96},          {97, kList97},          {38, kList38},
    {39, kList39},          {41, kList41},          {47, kList47},          {125, kList125},
    {80, kList80},          {82, kList82},          {83, kList83},          {81, kList81},
    {91, kList91},          {15, kList15},          {100, kList100},        {101, kList101},
    {110, kList110_116},    {116, kList110_116},    {111, kList111},        {112, kList112},
    {113, kList113},        {114, kList114_120},    {120, kList114_120},    {115, kList115},
    {117, kList117},        {118, kList118},        {119, kList119},        {121, kList121},
    {122, kList122},        {123, kList123},        {126, kList126},        {124, kList124},
    {40, kList40},          {67, kList67},          {63, kList63},          {85, kList85},
    {127, kList127},        {128, kList128},        {109, kList109},
};

// The outer braces are for std::array and the inner ones for its built-in array. A seventh row
// would not compile, but a missing one would silently become a zero row: text 0 and black.
constexpr std::array<ResourceRow, kResourceCount> kResources{{
    {312, 0.5f, 0.55f, 0.0f},
    {313, 0.7f, 0.7f, 0.8f},
    {314, 0.4f, 0.4f, 0.4f},
    {315, 0.8f, 0.8f, 0.8f},
    {316, 0.0f, 0.4f, 1.0f},
    {317, 0.3f, 1.0f, 0.3f},
}};

// In the order they are tested: the first bit set names the header and the
// row of its picture on the menu's sheet.
constexpr CategoryHeaderRow kHeaders[] = {
    {0x100, "Resource transfer:", 34}, {0x200, "Tactical and defence:", 51},
    {0x800, "Navigation:", 0},         {0x400, "Special:", 85},
    {0x4000, "Quantum net:", 68},      {kHeaderBanking, "Banking resources:", 102},
    {0x2000, "Trading routes:", 119},  {kHeaderSurvey, "Survey operations:", 17},
};

}  // namespace

// Scans the rows until the id matches. Id 28 yields the list it shares with 26, 46 and 42; id 98
// has no row and yields an empty span.
std::span<const PieEntry> ClassEntryList(std::int32_t classId) {
    for (const ClassList& row : kClassLists) {
        if (row.classId == classId) {
            return row.entries;
        }
    }
    // An empty span lets a caller loop over the result without a special case.
    return {};
}

std::span<const PieEntry> IslandEntryList(IslandMenu menu) {
    switch (menu) {
        case IslandMenu::kForeign:
            return kForeignIslandList;
        case IslandMenu::kOwn:
            return kOwnIslandList;
        case IslandMenu::kOwnHome:
            return kOwnHomeIslandList;
        case IslandMenu::kUnowned:
            return kUnownedIslandList;
    }
    // Reached only by a value outside the four enumerators, such as 0 cast to IslandMenu.
    return {};
}

std::span<const PieEntry> ForeignObjectEntryList() {
    return kForeignObjectList;
}

// The size is part of the return type, so a kResources of any other length would fail to compile
// here.
std::span<const ResourceRow, kResourceCount> ResourceTable() {
    return kResources;
}

// Returns a pointer into the static table, which the caller must not free. Display 0x480 misses
// 0x100, 0x200 and 0x800, then matches 0x400 and gives "Special:" with picture row 85.
const CategoryHeaderRow* CategoryHeaderOf(std::int32_t display) {
    for (const CategoryHeaderRow& header : kHeaders) {
        // Low bits such as the underline or the state tag match no row, so 0x81 ends in null. If
        // two header bits were set, the table order would decide, not the size of the bit: 0x800
        // is tested before 0x400.
        if ((display & header.bit) != 0) {
            return &header;
        }
    }
    return nullptr;
}

const char* CategoryHeader(std::int32_t display) {
    const CategoryHeaderRow* header = CategoryHeaderOf(display);
    // Null passes through for an entry without a header, so callers have to check before using the
    // text.
    return header != nullptr ? header->text : nullptr;
}

}  // namespace client
