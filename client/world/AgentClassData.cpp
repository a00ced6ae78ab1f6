/*
 * Applies a class record to an agent: the record's properties become the agent's own fields, its
 * physics body and motion controller parameters, its resource capacities and its three effect
 * slots. ApplyClassData drives the work. It first hands the record to ApplyClassProperties, which
 * writes fields directly and passes values needed later back through reference parameters. Effects
 * are chosen last, because the slot rules read the kind, sub-kind and motion controller through an
 * EffectSubject snapshot. Each slot rule returns a row or nothing, and Fill turns nothing into an
 * empty slot.
 */
#include <algorithm>
#include <cmath>
#include <optional>

#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/MalClassTable.h"
#include "client/world/WorldLogCodes.h"
#include "core/ClientMessageLog.h"
#include "core/StepRate.h"

namespace client {
namespace {

// Upper limit for key 35, in radians and about a quarter turn, where the cosine handed to the body
// has fallen to about zero.
constexpr float kMaxTurnAngle = 1.570797f;

// One way an effect slot is filled.
struct EffectRow {
    // Selects the running condition in Agent::EffectRuns; a mode without a case there, such as 0,
    // runs unconditionally.
    std::int32_t mode = 0;
    // 0 means an empty slot, which UpdateEffects passes over.
    std::int32_t templateId = 0;
    // Added to the agent's position along the world axes, except in mode 2, where the world matrix
    // transforms it.
    Vector3 offset{0.0f, 0.0f, 0.0f};
    // Non-zero points the effect along (0, 0, -1) turned by the agent's orientation, in place of
    // its velocity.
    std::int32_t orient = 0;
};

struct ClassEffect {
    std::int32_t classId;
    EffectRow row;
};

// Buildings and components of classes 50 to 126 (first and third slot alike).
constexpr ClassEffect kClassEffects[] = {
    {50, {3, 1003, {-0.35f, -0.45f, -3.0f}, 0}}, {51, {8, 1003, {0.0f, 0.0f, -4.8f}, 0}},
    {52, {3, 1009, {0.0f, 0.0f, 0.0f}, 0}},      {57, {0, 1014, {0.0f, 0.0f, -2.187f}, 0}},
    {58, {4, 1004, {0.0f, 0.0f, -3.0f}, 0}},     {62, {12, 1075, {0.0f, 0.0f, 0.0f}, 0}},
    {64, {3, 1005, {0.0f, 0.0f, -3.2f}, 0}},     {65, {8, 1005, {0.0f, 0.0f, -7.0f}, 0}},
    {66, {3, 1005, {0.0f, 0.7f, -8.1f}, 0}},     {95, {0, 1014, {-0.005f, -0.193f, -4.549f}, 0}},
    {96, {0, 1014, {0.0f, 0.0f, -2.0f}, 0}},     {111, {8, 1038, {0.0f, 0.0f, 0.0f}, 1}},
    {118, {3, 1039, {0.0f, 0.0f, 0.0f}, 1}},     {119, {0, 1037, {0.0f, 0.0f, 0.0f}, 1}},
    {122, {5, 1017, {0.0f, 0.0f, -1.663f}, 1}},  {126, {4, 1040, {0.0f, 0.0f, 0.0f}, 1}},
};

// A class in the 50 to 126 range without a row, such as 53, gives nothing and so leaves its slot
// empty.
std::optional<EffectRow> ClassTableRow(std::int32_t classId) {
    for (const ClassEffect& entry : kClassEffects) {
        if (entry.classId == classId) {
            return entry.row;
        }
    }
    return std::nullopt;
}

// What the effect rules look at.
struct EffectSubject {
    std::int32_t classId;
    std::int32_t kind;
    std::int32_t subKind;
    std::uint32_t flags;
    // True when the agent has a motion controller, whether or not it is moving.
    bool steered;
};

bool Building(const EffectSubject& s) {
    return s.kind == 2 || s.kind == 6;
}

// The first match wins, so order matters: the twin-effects flag beats the class rules, and the
// class rules above the kind tests apply to an agent of whatever kind.
std::optional<EffectRow> FirstSlot(const EffectSubject& s) {
    if ((s.flags & Agent::kFlagTwinEffects) != 0) {
        return EffectRow{1, 1012};
    }
    if (s.classId == 5) {
        return EffectRow{1, 1010};
    }
    if (s.classId >= 6 && s.classId <= 9) {
        return EffectRow{2, 1020};
    }
    if (s.classId == 74) {
        return EffectRow{2, 1021};
    }
    if (s.classId == 80) {
        return EffectRow{3, 1015};
    }
    if (s.classId == 100) {
        return EffectRow{2, 1000, {-2.4f, 2.5f, -10.0f}};
    }
    if (s.classId == 11 || s.classId == 12 || s.classId == 98) {
        return EffectRow{2, 1000};
    }
    // Sub-kinds 0, 1 and 2 map to templates 1000, 1001 and 1002; the range test keeps other
    // sub-kinds from reaching unrelated template ids.
    if (s.kind == 1 && s.subKind >= 0 && s.subKind <= 2) {
        return EffectRow{1, 1000 + s.subKind};
    }
    if (s.kind == 4 && s.subKind == 2 && s.steered) {
        return EffectRow{1, 1002};
    }
    // Classes 63 and 97 lie inside the 50 to 126 range but have no table row, so they must be
    // tested before the range check below, which would return nothing for them.
    if (Building(s) && s.classId == 63) {
        return EffectRow{8, 1018};
    }
    if (Building(s) && s.classId == 97) {
        return EffectRow{7, 1031, {0.0f, 0.0f, -1.0f}};
    }
    if (Building(s) && s.classId >= 50 && s.classId <= 126) {
        return ClassTableRow(s.classId);
    }
    return std::nullopt;
}

// Partners FirstSlot: the flag gives 1012 there and 1013 here, class 5 gives 1010 and 1011, and
// class 100 gives one template mirrored at x -2.4 and 2.4.
std::optional<EffectRow> SecondSlot(const EffectSubject& s) {
    if ((s.flags & Agent::kFlagTwinEffects) != 0) {
        return EffectRow{1, 1013};
    }
    if (s.classId == 5) {
        return EffectRow{1, 1011};
    }
    if (s.classId == 100) {
        return EffectRow{2, 1000, {2.4f, 2.5f, -10.0f}};
    }
    if (s.kind == 1 && s.classId == 27) {
        return EffectRow{8, 1033};
    }
    if (s.kind == 1 && s.classId == 38) {
        return EffectRow{8, 1035};
    }
    if (Building(s) && s.classId == 63) {
        return EffectRow{8, 1019};
    }
    if (Building(s) && s.classId == 97) {
        return EffectRow{5, 1032, {0.0f, 0.0f, -1.518f}};
    }
    if (s.kind == 4 && s.classId == 127) {
        return EffectRow{8, 1036};
    }
    return std::nullopt;
}

// Used only when the class record names no third template of its own. The twin-effects flag plays
// no part here.
std::optional<EffectRow> ThirdSlot(const EffectSubject& s) {
    if (s.kind == 1 && s.classId == 27) {
        return EffectRow{8, 1034};
    }
    if (Building(s) && s.classId == 63) {
        return EffectRow{7, 1016, {0.0f, -1.006f, -1.477f}};
    }
    if (Building(s) && s.classId >= 50 && s.classId <= 126) {
        return ClassTableRow(s.classId);
    }
    return std::nullopt;
}

// An empty row still overwrites these four fields, so no template, mode or offset of an earlier
// class lingers in them.
void Fill(EffectSlot& slot, const std::optional<EffectRow>& row) {
    slot.offset = Vector3(0.0f, 0.0f, 0.0f);
    slot.templateId = row ? row->templateId : 0;
    slot.mode = row ? row->mode : 0;
    slot.orient = row ? row->orient : 0;
    if (row) {
        slot.offset = row->offset;
    }
}

}  // namespace

// Walks integer and then float properties in record order, so for a repeated key the last accepted
// value wins. Unknown keys are ignored, and a key the record lacks leaves the field or the
// caller's default as it was.
void Agent::ApplyClassProperties(const MalClassRecord& record, std::int32_t& bodyFlag, float& turnAngle,
                                 float body[13], std::int32_t& thirdTemplate, std::int32_t& thirdMode) {
    WorldPresentation* presentation = theatre_.Presentation();
    for (const auto& property : record.intProperties) {
        const std::int32_t value = property.intValue;
        switch (property.key) {
            case 11:
                // The mesh changes only if the display has it loaded; otherwise the agent keeps
                // the mesh it had.
                if (presentation != nullptr && presentation->IsMeshLoaded(value)) {
                    meshId_ = value;
                }
                break;
            case 14:
                subKind_ = value;
                break;
            case 26:
                fuelResource_ = value;
                break;
            case 28:
                soundIds_[0] = value;
                break;
            case 29:
                // Sounds 0 and 2 are stored unchecked and tested when played; this one is taken
                // only if 3D sound is running and has it loaded at this moment.
                if (presentation != nullptr && presentation->ThreeDSoundRunning() &&
                    presentation->IsThreeDSoundLoaded(value)) {
                    soundIds_[1] = value;
                }
                break;
            case 31:
                materialId_ = value;
                materialPending_ = value != -1 ? 0 : 1;
                break;
            case 36:
                bodyFlag = value == 1 ? 1 : 0;
                break;
            case 40:
                soundIds_[2] = value;
                break;
            case 44:
                thirdTemplate = value;
                break;
            case 48:
                // Gives mode 10 or 11. Neither has a case in EffectRuns, so the effect runs
                // unconditionally, as it does with the default mode 0.
                if (value == 0 || value == 1) {
                    thirdMode = 10 + value;
                }
                break;
            default:
                break;
        }
    }
    for (const auto& property : record.floatProperties) {
        const float value = property.floatValue;
        switch (property.key) {
            case 10:
                maxCondition_ = value;
                break;
            case 12:
                SetScale(value);
                break;
            case 30:
            case 49:
                // Keys 30 and 49 set the same pair, for the moving and the idle voice, so
                // whichever comes later in the record wins.
                minDistances_[0] = minDistances_[1] = value;
                break;
            case 32:
                body[1] = value;
                break;
            case 33:
                mass_ = value;
                break;
            case 34:
                body[3] = value;
                break;
            case 35:
                // Only the upper end is limited: 2.0 becomes 1.570797, while 0.3 passes unchanged.
                turnAngle = std::min(value, kMaxTurnAngle);
                break;
            case 41:
                audibleDistance_ = value;
                break;
            case 42:
                body[5] = value;
                break;
            case 43:
                body[6] = value;
                break;
            case 50:
                maxDistances_[0] = maxDistances_[1] = value;
                break;
            case 51:
                body[7] = value;
                break;
            case 52:
                body[8] = value;
                break;
            case 56:
                body[11] = value;
                break;
            default:
                break;
        }
    }
}

bool Agent::ApplyClassData(const MalClassRecord& record) {
    kind_ = record.category;
    // Reset first, so that a record without key 26 does not inherit the fuel of an earlier class.
    fuelResource_ = -1;
    std::int32_t bodyFlag = 0;
    float turnAngle = 0.2f;
    // Indexed like the body's parameters. Entries 2, 4, 9, 10 and 12 are not read from here,
    // because mass, flag, angle, cosine and rest state take those places below.
    float body[13] = {0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t thirdTemplate = 0;
    std::int32_t thirdMode = 0;
    ApplyClassProperties(record, bodyFlag, turnAngle, body, thirdTemplate, thirdMode);

    // A missing key leaves the value alone, so each caller presets its own default.
    const auto floatKey = [&record](std::int32_t key, float& value) {
        for (const auto& property : record.floatProperties) {
            if (property.key == key) {
                value = property.floatValue;
            }
        }
        return true;
    };
    float speed = 0.0f;
    floatKey(5, speed);
    float consumption = 0.0f;
    floatKey(27, consumption);

    if (body_ != nullptr) {
        const float params[13] = {0.0f,
                                  body[1],
                                  mass_,
                                  body[3],
                                  static_cast<float>(bodyFlag),
                                  body[5],
                                  body[6],
                                  body[7],
                                  body[8],
                                  turnAngle,
                                  std::cos(turnAngle),
                                  body[11],
                                  (flags_ & kFlagStartsAtRest) != 0 ? 0.0f : 1.0f};
        for (std::int32_t i = 1; i <= 12; ++i) {
            body_->SetParameter(i, params[i]);
        }
        // Comes after the parameters and agrees with parameter 12, which is 0 for a body that
        // starts at rest and 1 otherwise.
        if ((flags_ & kFlagStartsAtRest) != 0) {
            body_->ComeToRest();
        } else {
            body_->Wake();
        }
    }
    if (motion_ != nullptr) {
        // Only the keys the class gives; a missing one keeps the controller's own value.
        constexpr std::int32_t kMotionKeys[4] = {7, 8, 5, 6};
        // Controller parameters 0 to 3 come from keys 7, 8, 5 and 6, so key 5 feeds parameter 2 as
        // well as the speed read above.
        for (std::int32_t type = 0; type < 4; ++type) {
            for (const auto& property : record.floatProperties) {
                if (property.key == kMotionKeys[type]) {
                    motion_->SetParameter(type, property.floatValue);
                }
            }
        }
        speedFigure_ = speed * core::kStepsPerSecondF * 10.0f;
    }
    if ((flags_ & kFlagClassCapacities) != 0) {
        for (std::size_t slot = 0; slot < MalClassRecord::kSlotCount; ++slot) {
            if (!record.slots[slot].present) {
                continue;
            }
            // A slot number beyond the agent's resources is logged and skipped, and the remaining
            // slots still apply.
            if (slot < static_cast<std::size_t>(kResources)) {
                capacities_[slot] = record.slots[slot].value;
            } else {
                core::ClientMessageLog::Log(core::TheLog(), kLogAgentCapacity, 0,
                                            "resource %ld capacity %f set illegal - out of range",
                                            static_cast<long>(slot),
                                            static_cast<double>(record.slots[slot].value));
            }
        }
        // The bounds on the fuel index protect the array access, and the consumption test protects
        // the division. Capacity 100 at consumption 4 gives endurance 25; the range is then speed
        // times steps per second times 25 times 10.
        if ((flags_ & kFlagMobile) != 0 && fuelResource_ >= 0 && fuelResource_ < kResources &&
            consumption > 0.0f) {
            endurance_ = capacities_[fuelResource_] / consumption;
            range_ = speed * core::kStepsPerSecondF * endurance_ * 10.0f;
        }
    }
    float thirdValues[3] = {};
    floatKey(45, thirdValues[0]);
    floatKey(46, thirdValues[1]);
    floatKey(47, thirdValues[2]);
    FillEffects(thirdTemplate, thirdMode, thirdValues);
    return true;
}

// A template named by the record replaces the class rule for the third slot, and only then are the
// three extra values written.
void Agent::FillEffects(std::int32_t thirdTemplate, std::int32_t thirdMode, const float thirdValues[3]) {
    const EffectSubject subject{classId_, kind_, subKind_, flags_, motion_ != nullptr};
    Fill(effects_[0], FirstSlot(subject));
    Fill(effects_[1], SecondSlot(subject));
    if (thirdTemplate > 0) {
        Fill(effects_[2], EffectRow{thirdMode, thirdTemplate});
        for (int i = 0; i < 3; ++i) {
            effects_[2].values[i] = thirdValues[i];
        }
    } else {
        Fill(effects_[2], ThirdSlot(subject));
    }
}

}  // namespace client
