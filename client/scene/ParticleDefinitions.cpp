// The particle-system definition files: one table of commands, each with
// the form of its arguments and the template field it sets.

#include <cstring>
#include <string_view>

#include "client/scene/ParticleLogCodes.h"
#include "client/scene/ParticleSystemManager.h"
#include "client/scene/SceneScan.h"
#include "client/scene/SceneTextLines.h"
#include "core/ClientMessageLog.h"
#include "platform/gfx/Math.h"

namespace client {

using namespace platform;

namespace {

// Lines are read with a 511-character buffer.
constexpr std::size_t kLinePieceChars = 510;
// Names, authors, effect files and texture names hold 127 characters.
constexpr std::size_t kWordChars = ParticleSystem::kNameSize - 1;
// The prefix that EffectFile demands. It is in lower case because NormaliseZpsLine lowers the
// whole line before the comparison, so a definition file may spell the folder with capitals.
constexpr std::string_view kEffectFolder = "assets\\effects\\";

// Missing means the arguments could not be read in the expected form, Invalid that they were read
// but refused. HandleLine chooses its message by this difference, and either one fails the open
// definition.
enum class Outcome { Ok, Missing, Invalid };

// Any slash, backslash or colon refuses the name, so it can carry neither a folder nor a drive.
// "glow.dds" passes, while "..\glow.dds" is refused for its backslash.
bool PlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string_view::npos;
}

Outcome ReadFloat(SceneScan& scan, float& out) {
    return scan.Float(out) ? Outcome::Ok : Outcome::Missing;
}

// The field itself is handed to the scanner and no range is checked. A command that needs limits
// reads into a local first, as emitternumparticles does.
Outcome ReadInt(SceneScan& scan, std::int32_t& out) {
    return scan.Int32(out, 0) ? Outcome::Ok : Outcome::Missing;
}

Outcome ReadVec3(SceneScan& scan, D3DXVECTOR3& out) {
    // Read into a local and copied only when all three numbers and both commas are there, so "1,2"
    // gives Missing and leaves the field as it was.
    D3DXVECTOR3 v;
    if (!scan.Float(v.x) || !scan.Literal(',') || !scan.Float(v.y) || !scan.Literal(',') ||
        !scan.Float(v.z)) {
        return Outcome::Missing;
    }
    out = v;
    return Outcome::Ok;
}

Outcome ReadColour(SceneScan& scan, D3DXVECTOR4& out) {
    // Four numbers with commas between them are required. As in ReadVec3, a short list changes
    // nothing in the template.
    D3DXVECTOR4 c;
    if (!scan.Float(c.x) || !scan.Literal(',') || !scan.Float(c.y) || !scan.Literal(',') ||
        !scan.Float(c.z) || !scan.Literal(',') || !scan.Float(c.w)) {
        return Outcome::Missing;
    }
    out = c;
    return Outcome::Ok;
}

Outcome ReadBool(SceneScan& scan, bool& out) {
    std::string word;
    if (!scan.Word(word)) {
        return Outcome::Missing;
    }
    // Only these two words count; "1" or "yes" is Invalid. Capitals in the file do no harm, since
    // the line is already in lower case.
    if (word != "true" && word != "false") {
        return Outcome::Invalid;
    }
    out = word == "true";
    return Outcome::Ok;
}

// A word of at most 127 characters; a longer one is refused.
Outcome ReadWord(SceneScan& scan, std::string& out) {
    std::string word;
    if (!scan.Word(word)) {
        return Outcome::Missing;
    }
    if (word.size() > kWordChars) {
        return Outcome::Invalid;
    }
    out = word;
    return Outcome::Ok;
}

// The index of `word` among `keywords`, or -1.
template <std::size_t N>
std::int32_t Keyword(const std::string& word, const char* const (&keywords)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (word == keywords[i]) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

using Parse = Outcome (*)(ParticleSystem& s, SceneScan& scan, const std::string& arguments);

}  // namespace

// One row of the command table. `name` is compared with the first word of a line, while
// `messageName` appears only in the error text and may differ: a bad emitternumparticles is
// reported as numparticles.
struct ParticleSystemManager::Command {
    const char* name;
    const char* messageName;
    Parse parse;
};

namespace {

// The order is part of the meaning: the index found by Keyword is cast straight to EmitterType, so
// "point" becomes the enumerator with value 2. kRangeTypes and kBehaviours are tied to their enums
// in the same way, and a new word must go where its enumerator stands.
constexpr const char* kEmitterTypes[] = {"directional", "bidirectional", "point"};
// "oneshot" must stay at index 0, because the parser sets oneShot by comparing the index with 0.
constexpr const char* kDurations[] = {"oneshot", "continuous"};
constexpr const char* kRangeTypes[] = {"sphere", "cylinder", "box"};
constexpr const char* kBehaviours[] = {"die", "continue", "nextpoint"};

// HandleLine walks this table from the top and runs the first row whose name equals the command.
// Names must be in lower case, since the line has been lowered by then. The lambdas capture
// nothing and so convert to the plain function pointer type Parse. When one runs, a definition is
// open and its template slot exists.
const ParticleSystemManager::Command
    kCommands[] =
        {
            {"systemid", "systemid",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadInt(scan, s.systemId);
             }},
            {"parentid", "parentid",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadInt(scan, s.parentId);
             }},
            {"groupid", "groupid",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) { return ReadInt(scan, s.groupId); }},
            {"systemauthor", "systemauthor",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) { return ReadWord(scan, s.author); }},
            {"emittertype", "emittertype",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 std::string word;
                 if (!scan.Word(word)) {
                     return Outcome::Missing;
                 }
                 const std::int32_t type = Keyword(word, kEmitterTypes);
                 // The index is tested before the cast, so an unknown word fails the definition
                 // without putting -1 into the enum.
                 if (type < 0) {
                     return Outcome::Invalid;
                 }
                 s.emitterType = static_cast<EmitterType>(type);
                 return Outcome::Ok;
             }},
            {"emitterduration", "emitterduration",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 std::string word;
                 if (!scan.Word(word)) {
                     return Outcome::Missing;
                 }
                 const std::int32_t kind = Keyword(word, kDurations);
                 if (kind < 0) {
                     return Outcome::Invalid;
                 }
                 s.oneShot = kind == 0;
                 return Outcome::Ok;
             }},
            {"emitterposition", "emitterposition",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadVec3(scan, s.emitterPosition);
             }},
            {"emitterorientation", "emitterorientation",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 D3DXVECTOR3 v;
                 const Outcome outcome = ReadVec3(scan, v);
                 if (outcome == Outcome::Ok) {
                     const float length = D3DXVec3Length(&v);
                     // Only the direction is kept: (0, 0, 5) has length 5 and is stored as (0, 0,
                     // 1). A zero vector would mean a division by zero, so it is stored as zero.
                     s.emitterDirection = length > 0.0f ? v / length : D3DXVECTOR3{};
                 }
                 return outcome;
             }},
            {"emitternumparticles", "numparticles",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 // Held in a local until the range is checked, so a refused count never reaches
                 // the template. Zero is accepted; the upper limit of 100000 particles comes to
                 // 14,400,000 bytes of vertices.
                 std::int32_t count = 0;
                 if (ReadInt(scan, count) != Outcome::Ok) {
                     return Outcome::Missing;
                 }
                 // Each particle takes 144 bytes of vertices: a count beyond this is no effect of ours.
                 if (count < 0 || count > 100000) {
                     return Outcome::Invalid;
                 }
                 s.particleCount = count;
                 return Outcome::Ok;
             }},
            {"particlevelocity", "particlevelocity",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadVec3(scan, s.velocity);
             }},
            {"particlevelocityvariance", "velocityvariance",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadVec3(scan, s.velocityVariance);
             }},
            {"particleacceleration", "acceleration",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadFloat(scan, s.acceleration);
             }},
            {"particleaccelerationvariance", "accelerationvariance",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadFloat(scan, s.accelerationVariance);
             }},
            {"particlecolorinitial", "initialcolour",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadColour(scan, s.initialColour);
             }},
            {"particlecolormiddle", "middlecolour",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 const Outcome outcome = ReadColour(scan, s.middleColour);
                 if (outcome == Outcome::Ok) {
                     // Tells a later particlecolorfinal to leave this colour alone. When the final
                     // colour came first, its computed middle has just been overwritten by the
                     // given one.
                     s.middleColourGiven = true;
                 }
                 return outcome;
             }},
            {"particlecolorfinal", "finalcolour",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 const Outcome outcome = ReadColour(scan, s.finalColour);
                 // Without a middle colour of its own the template gets the point halfway: a
                 // channel going from 1.0 to 0.2 has 0.6 in the middle. The initial colour is used
                 // as it stands now, so its command has to come before this one. The middle
                 // variance is set to zero as well, so a particlecolormiddlevariance meant to last
                 // without a middle colour must follow this line.
                 if (outcome == Outcome::Ok && !s.middleColourGiven) {
                     s.middleColour = s.initialColour + (s.finalColour - s.initialColour) * 0.5f;
                     s.middleColourVariance = D3DXVECTOR4{};
                 }
                 return outcome;
             }},
            {"particlecolorinitialvariance", "initialcolourvariance",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadColour(scan, s.initialColourVariance);
             }},
            {"particlecolormiddlevariance", "middlevariance",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadColour(scan, s.middleColourVariance);
             }},
            {"particlecolorfinalvariance", "finalcolourvariance",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadColour(scan, s.finalColourVariance);
             }},
            {"particletexture", "particletexture",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 std::string word;
                 const Outcome outcome = ReadWord(scan, word);
                 if (outcome != Outcome::Ok) {
                     return outcome;
                 }
                 // The name is joined to the texture folder: it must stay a plain name inside it.
                 if (!PlainFileName(word)) {
                     return Outcome::Invalid;
                 }
                 // Stored without its folder and in lower case, like everything else on the line.
                 s.textureFile = word;
                 return Outcome::Ok;
             }},
            {"particlelifespan", "particlelifespan",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadFloat(scan, s.lifespan);
             }},
            {"particlelifespanvariance", "lifespanvariance",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadFloat(scan, s.lifespanVariance);
             }},
            {"particlemass", "particlemass",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) { return ReadFloat(scan, s.mass); }},
            {"particlemassvariance", "massvariance",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadFloat(scan, s.massVariance);
             }},
            {"particleemitterrangemin", "particleemitterrangemin",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadVec3(scan, s.rangeMin);
             }},
            {"particleemitterrangemax", "particleemitterrangemax",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadVec3(scan, s.rangeMax);
             }},
            {"particleemitterrangetype", "particleemitterrangetype",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 std::string word;
                 if (!scan.Word(word)) {
                     return Outcome::Missing;
                 }
                 // Any other word changes nothing and is no error.
                 const std::int32_t type = Keyword(word, kRangeTypes);
                 // Keyword gives -1 for an unknown word, and the test keeps that out of the cast;
                 // the range type set before remains.
                 if (type >= 0) {
                     s.rangeType = static_cast<RangeType>(type);
                 }
                 return Outcome::Ok;
             }},
            {"particlestartchance", "particlestartchance",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadFloat(scan, s.startChance);
             }},
            {"particledestinationpoint", "particledestpoint",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 const Outcome outcome = ReadVec3(scan, s.destination);
                 if (outcome == Outcome::Ok) {
                     // Giving a point is what switches the destination on; a list that cannot be
                     // read leaves both the point and the switch as they were.
                     s.destinationOn = true;
                 }
                 return outcome;
             }},
            {"particledestcutoff", "particledestcutoff",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadFloat(scan, s.arrivalDistance);
             }},
            {"particledestbehaviour", "destbehaviour",
             [](ParticleSystem& s, SceneScan&, const std::string& arguments) {
                 // This parser works on the raw argument text and not on the scanner, so it has to
                 // find the empty case itself.
                 if (arguments.empty()) {
                     return Outcome::Missing;
                 }
                 // The whole argument is the keyword: nothing may follow it.
                 const std::int32_t behaviour = Keyword(arguments, kBehaviours);
                 if (behaviour < 0) {
                     return Outcome::Invalid;
                 }
                 s.destinationBehaviour = static_cast<DestinationBehaviour>(behaviour);
                 return Outcome::Ok;
             }},
            {"particlesetslerpfactor", "slerpfactor",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadFloat(scan, s.steeringFactor);
             }},
            {"overdrawwireframe", "overdrawwireframe",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadBool(scan, s.wireframe);
             }},
            {"overrideorientationfornavigation", "overrideorientationfornavigation",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadBool(scan, s.steerTowardsDestination);
             }},
            {"useabsolutedestinationcoordinates", "useabsolutedestinationcoordinates",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 return ReadBool(scan, s.absoluteDestination);
             }},
            {"setparticlerotation", "particlerotation",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 D3DXVECTOR3 v;
                 const Outcome outcome = ReadVec3(scan, v);
                 // The three numbers are start, end and variance, not a vector in space: "0,3,0.5"
                 // spins from 0 to 3 with a variance of 0.5. Rotation is switched on only when all
                 // three were read.
                 if (outcome == Outcome::Ok) {
                     s.rotationOn = true;
                     s.spinStart = v.x;
                     s.spinEnd = v.y;
                     s.spinVariance = v.z;
                 }
                 return outcome;
             }},
            {"setparticlescaling", "particlescaling",
             [](ParticleSystem& s, SceneScan& scan, const std::string&) {
                 // Two numbers for the start, two for the end and one variance: "1,1,2,3,0.5"
                 // gives a start of (1, 1), an end of (2, 3) and a variance of 0.5. The numbers
                 // wait in the array, so a short list leaves the template untouched.
                 float f[5] = {};
                 for (std::size_t i = 0; i < 5; ++i) {
                     // A comma is expected before each number but the first.
                     if ((i > 0 && !scan.Literal(',')) || !scan.Float(f[i])) {
                         return Outcome::Missing;
                     }
                 }
                 s.scalingOn = true;
                 s.scaleStart = D3DXVECTOR3(f[0], f[1], 0.0f);
                 s.scaleEnd = D3DXVECTOR3(f[2], f[3], 0.0f);
                 s.scaleVariance = f[4];
                 return Outcome::Ok;
             }},
            {"alignxy", "alignXZ",
             [](ParticleSystem& s, SceneScan& scan,
                const std::string&) { return ReadBool(scan, s.alignXY); }},
};

}  // namespace

bool ParticleSystemManager::CheckOpen(const std::string& arguments) {
    // failed_ closes the definition to further commands as well: after one bad line the remaining
    // table commands are refused here until End clears the flag. The result of the log call is
    // passed on as the answer.
    if (failed_ || !inProgress_) {
        return core::ClientMessageLog::Log(
            core::TheLog(), kLogParticleDefinition, 0,
            "ZPS ERROR: Cannot modify system parameter - no existing in progress %s", arguments.c_str());
    }
    return true;
}

bool ParticleSystemManager::Begin(const std::string& arguments) {
    // A begin inside an open definition is refused before anything changes, so the open one keeps
    // its name and its state.
    if (inProgress_) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogParticleDefinition, 0,
                                           "ZPS ERROR: Cannot build new system - existing in progress %s",
                                           arguments.c_str());
    }
    SceneScan scan(arguments);
    std::string name;
    if (!scan.Word(name)) {
        failed_ = true;
        return false;
    }
    // Set before the length check, so that a definition with an overlong name still counts as open
    // and its own end line can close it and clear failed_.
    inProgress_ = true;
    if (name.size() > kWordChars) {
        // Opened but dropped as a whole at its end, so the next definition is unharmed.
        failed_ = true;
        return core::ClientMessageLog::Log(core::TheLog(), kLogParticleDefinition, 0,
                                           "ZPS ERROR: Invalid parameters. 'particlesystembegin', %s",
                                           arguments.c_str());
    }
    // With a full table there is no slot to name, but the definition stays open, so its lines are
    // taken quietly and End reports the full table once.
    if (current_ < kTemplateCount) {
        templates_[static_cast<std::size_t>(current_)]->name = name;
    }
    return true;
}

bool ParticleSystemManager::End() {
    // An end without a begin is only reported; neither flag nor current_ changes.
    if (!inProgress_) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogParticleDefinition, 0,
                                           "ZPS ERROR: Cannot close system - none in progress");
    }
    inProgress_ = false;
    bool ok = true;
    // A failed definition was reported when it failed, so it ends here without another message.
    // current_ stays where it is, and the slot goes to the next definition.
    if (!failed_) {
        if (current_ >= kTemplateCount) {
            ok = core::ClientMessageLog::Log(core::TheLog(), kLogParticleDefinition, 0,
                                             "ZPS ERROR: template table full (%-ld)",
                                             static_cast<long>(kTemplateCount));
        } else {
            // Resources are created once the whole definition has been read, since its commands
            // may come in many orders. current_ then moves on, so it is both the number of
            // finished templates and the index of the one being filled.
            templates_[static_cast<std::size_t>(current_)]->CreateResources(device_);
            ++current_;
        }
    }
    // Cleared on every path that closes a definition, so that an error in one does not refuse the
    // next.
    failed_ = false;
    return ok;
}

bool ParticleSystemManager::EffectFile(const std::string& arguments) {
    // Only inProgress_ is tested here, not failed_ as in CheckOpen. A file name stored after an
    // earlier error has no effect on the outcome, since End still drops the definition.
    if (!inProgress_) {
        return core::ClientMessageLog::Log(
            core::TheLog(), kLogParticleDefinition, 0,
            "ZPS ERROR: Cannot modify system parameter - no existing in progress %s", arguments.c_str());
    }
    SceneScan scan(arguments);
    std::string word;
    // The result is kept and judged together with the other conditions, so a missing word, an
    // overlong one and a wrong folder share one message. "assets\effects\glow.fx" passes, because
    // "glow.fx" remains after the 15 characters of the folder; a further subfolder would leave a
    // backslash in the rest and be refused.
    const bool read = scan.Word(word);
    // The effect must be one of the files of the effects folder.
    if (!read || word.size() > kWordChars || word.compare(0, kEffectFolder.size(), kEffectFolder) != 0 ||
        !PlainFileName(std::string_view(word).substr(std::min(word.size(), kEffectFolder.size())))) {
        failed_ = true;
        return core::ClientMessageLog::Log(core::TheLog(), kLogParticleDefinition, 0,
                                           "ZPS ERROR: Not enough parameters. 'SetEffectFile', %s",
                                           arguments.c_str());
    }
    if (current_ < kTemplateCount) {
        templates_[static_cast<std::size_t>(current_)]->effectFile = word;
    }
    return true;
}

bool ParticleSystemManager::HandleLine(const std::string& line) {
    // A command must be followed by a blank, even one that takes no arguments; a line without any
    // blank is reported as an error by the caller. Splitting at the first blank is enough, because
    // NormaliseZpsLine has turned tabs into blanks and joined their runs.
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) {
        return false;
    }
    const std::string command = line.substr(0, blank);
    const std::string arguments = line.substr(blank + 1);
    // A line that starts with a blank has an empty command and is passed over without an error.
    if (command.empty()) {
        return true;
    }
    // These three are handled before the table because they do more than set one field from an
    // open template: they open it, close it, or apply their own checks.
    if (command == "particlesystembegin") {
        return Begin(arguments);
    }
    if (command == "particlesystemend") {
        return End();
    }
    if (command == "effectfile") {
        return EffectFile(arguments);
    }
    for (const Command& entry : kCommands) {
        if (command != entry.name) {
            continue;
        }
        // Asked before the template is touched, so a command outside a definition, or after an
        // error within it, cannot alter a slot.
        if (!CheckOpen(arguments)) {
            return false;
        }
        if (current_ >= kTemplateCount) {
            // The table is full: the definition is refused at its end; its values go nowhere.
            return true;
        }
        SceneScan scan(arguments);
        const Outcome outcome = entry.parse(*templates_[static_cast<std::size_t>(current_)], scan, arguments);
        if (outcome == Outcome::Ok) {
            return true;
        }
        // One bad command spoils the whole definition: CheckOpen refuses the table commands that
        // follow, and End closes it without keeping the template.
        failed_ = true;
        return core::ClientMessageLog::Log(core::TheLog(), kLogParticleDefinition, 0,
                                           outcome == Outcome::Missing
                                               ? "ZPS ERROR: Not enough parameters. '%s', %s"
                                               : "ZPS ERROR: Invalid parameters. '%s', %s",
                                           entry.messageName, arguments.c_str());
    }
    // The command is neither one of the three above nor in the table. The caller reports the line,
    // but failed_ is not set, so an unknown command does not spoil the open definition.
    return false;
}

namespace {

// Tabs become blanks and runs of blanks one blank; "//" ends the line;
// letters become lower case; trailing blanks go (a line feed is no blank).
std::string NormaliseZpsLine(const std::string& piece) {
    // For example, "GroupID", a tab, two blanks and "3 // main" become "groupid 3".
    std::string line;
    line.reserve(piece.size());
    for (char c : piece) {
        if (c == '\t') {
            c = ' ';
        }
        // Compares with the last character kept, so a run shrinks to its first blank. A run at the
        // start of the line also leaves one blank, which HandleLine then sees as an empty command.
        if (c == ' ' && !line.empty() && line.back() == ' ') {
            continue;
        }
        line.push_back(c);
    }
    const std::size_t comment = line.find("//");
    if (comment != std::string::npos) {
        // Everything from the two slashes on goes, including a line feed at the end, so the blanks
        // before the comment become the last characters and are removed too.
        line.erase(comment);
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
    }
    // Only the letters A to Z are lowered, without regard to the locale; other bytes pass
    // unchanged. The whole line is affected, so names, authors and file names are stored in lower
    // case too.
    for (char& c : line) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

}  // namespace

void ParticleSystemManager::ParseZpsText(std::string_view text, const std::string& path) {
    currentFile_ = path;
    // Each piece from the reader is treated as one line of its own. The state of a definition
    // lives in the manager, not here, so it carries over from line to line.
    SceneTextLines lines(text, kLinePieceChars, true);
    std::string piece;
    std::int32_t number = 0;
    while (lines.Next(piece)) {
        // Counted before short lines are skipped, so blank and comment lines are included in the
        // number that the error message shows.
        ++number;
        std::string line = NormaliseZpsLine(piece);
        // The length still includes a line feed. This drops empty lines and those that held
        // nothing but a comment.
        if (line.size() < 3) {
            continue;
        }
        // The feed is removed only now because it shields a blank in front of it from the
        // trimming: "particlesystemend " before a line feed keeps its blank, which HandleLine
        // needs to find the command.
        const std::size_t feed = line.find('\n');
        if (feed != std::string::npos) {
            line.erase(feed, 1);
        }
        if (!HandleLine(line)) {
            // Comes in addition to any message from the handler and supplies the file and line,
            // which the handlers do not know. Reading goes on with the next line, so one error
            // does not stop the rest of the file.
            core::ClientMessageLog::Log(core::TheLog(), kLogParticleDefinition, kLogParticleFailContext,
                                        "ZPS ERROR: Error opening file %s line %i", path.c_str(), number);
        }
    }
}

}  // namespace client
