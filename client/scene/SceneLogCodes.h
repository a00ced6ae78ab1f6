/*
 * Defines the fixed numbers under which mesh, definition-block and animation messages are logged.
 * The upper digits give the group: 0x143 and 0x144 for entries and objects, 0x145 for static
 * blocks, 0x146 for animated blocks and 0x147 for animation instances. Each value is written out
 * and distinct, and the runs have gaps, so a new code takes a free number instead of shifting its
 * neighbours. The constants are inline, so several sources can include them and still share one
 * definition.
 */
#pragma once

#include <cstdint>

// Log codes of the scene's mesh libraries (0x14300..0x1471d).
namespace client::scenelog {

// Mesh entries and objects.
inline constexpr std::uint32_t kEntryLevel0 = 0x14300;
// Two above the previous code: 0x14301 has no name here, so a code's place in the list does not
// give its value.
inline constexpr std::uint32_t kEntryShapeType = 0x14302;
inline constexpr std::uint32_t kEntryShapeFailed = 0x14303;
inline constexpr std::uint32_t kObjectLoad = 0x14400;
inline constexpr std::uint32_t kObjectHasMesh = 0x14401;
inline constexpr std::uint32_t kObjectShape = 0x14402;
// The object group continues at 0x14480 after a jump from 0x14402; both runs share the 0x144
// prefix.
inline constexpr std::uint32_t kObjectOptimise = 0x14480;
inline constexpr std::uint32_t kObjectTexture = 0x14481;
inline constexpr std::uint32_t kObjectBumpRelease = 0x14482;
inline constexpr std::uint32_t kObjectEffectMissing = 0x14484;
inline constexpr std::uint32_t kObjectTangentClone = 0x14485;
inline constexpr std::uint32_t kObjectTangentNormals = 0x14486;
inline constexpr std::uint32_t kObjectTangents = 0x14487;
inline constexpr std::uint32_t kObjectTangentFrame = 0x14488;
inline constexpr std::uint32_t kObjectNamedNodes = 0x14489;
// Follows 0x14489 directly in the list, though the next hexadecimal number would be 0x1448a;
// 0x1448a to 0x1448f are not named here.
inline constexpr std::uint32_t kNodesFile = 0x14490;
inline constexpr std::uint32_t kNodesTemplates = 0x14491;
inline constexpr std::uint32_t kNodesOpen = 0x14492;
inline constexpr std::uint32_t kNodesName = 0x14493;
inline constexpr std::uint32_t kNodesMatrix = 0x14494;

// Static definition blocks.
inline constexpr std::uint32_t kStaticSlot = 0x14500;
inline constexpr std::uint32_t kStaticBlock = 0x14501;
inline constexpr std::uint32_t kStaticEntry = 0x14502;
inline constexpr std::uint32_t kStaticReplaced = 0x14580;
inline constexpr std::uint32_t kStaticCommand = 0x14581;
inline constexpr std::uint32_t kMatSetUnknown = 0x14583;
inline constexpr std::uint32_t kBillboardUnknown = 0x14584;

// Animated definition blocks.
inline constexpr std::uint32_t kAnimSlot = 0x14600;
inline constexpr std::uint32_t kAnimBlock = 0x14601;
inline constexpr std::uint32_t kAnimReplaced = 0x14680;
inline constexpr std::uint32_t kAnimCommand = 0x14681;

// Animation instances.
inline constexpr std::uint32_t kAnimContainer = 0x14700;
inline constexpr std::uint32_t kAnimDevice = 0x14701;
inline constexpr std::uint32_t kAnimMemory = 0x14702;
inline constexpr std::uint32_t kAnimHierarchy = 0x14704;
inline constexpr std::uint32_t kAnimController = 0x14705;
inline constexpr std::uint32_t kAnimFrames = 0x14706;
inline constexpr std::uint32_t kAnimDraw = 0x14707;
inline constexpr std::uint32_t kAnimNoSets = 0x14708;
inline constexpr std::uint32_t kAnimAdvance = 0x14709;
inline constexpr std::uint32_t kAnimNoSkin = 0x1470b;
inline constexpr std::uint32_t kAnimNoMaterial = 0x1470c;
inline constexpr std::uint32_t kAnimEmptyPalette = 0x1470d;
inline constexpr std::uint32_t kAnimParameter = 0x1470e;
inline constexpr std::uint32_t kAnimTechnique = 0x1470f;
inline constexpr std::uint32_t kAnimVertexProcessing = 0x14711;
inline constexpr std::uint32_t kAnimBegin = 0x14712;
inline constexpr std::uint32_t kAnimEnd = 0x14713;
inline constexpr std::uint32_t kAnimPass = 0x14714;
inline constexpr std::uint32_t kAnimTextures = 0x14715;
inline constexpr std::uint32_t kAnimDrawSubset = 0x14716;
inline constexpr std::uint32_t kAnimSetIndex = 0x14717;
inline constexpr std::uint32_t kAnimBlendTime = 0x14718;
inline constexpr std::uint32_t kAnimSequences = 0x14719;
inline constexpr std::uint32_t kAnimSequence = 0x1471a;
inline constexpr std::uint32_t kAnimSkinning = 0x1471b;
inline constexpr std::uint32_t kAnimUnnamedSet = 0x1471c;
// The highest code of the set; a larger one also means widening the range stated at the top.
inline constexpr std::uint32_t kAnimStopIdle = 0x1471d;

}  // namespace client::scenelog
