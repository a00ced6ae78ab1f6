/*
 * Turns the vertex and pixel shader of one effect pass, written in HLSL, into a pair of GLSL 3.30
 * shaders. TranslateEffectPass finds the two entry functions and hands them to ProgramBuilder,
 * which gathers the functions reachable from each, has Translator rewrite their bodies token by
 * token, and adds declarations and a generated main(). Prefixes tie the pieces together: u_ for
 * parameters, f_ for functions, l_ for locals, s_ for structs, a_ for vertex attributes, v_ for
 * varyings and hm_ for helpers. A failure returns false and leaves its reason in the error string
 * that both classes share.
 */
#include "platform/gfx/EffectGlsl.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "platform/gfx/EffectParser.h"

namespace platform {

namespace {

using Tokens = std::vector<EffectToken>;

// HLSL built-in names and their GLSL counterparts. The entries that map a name to itself are
// needed too: a word that no lookup in Run recognises is taken for a local, so without its entry
// dot would come out as l_dot. tex2D and texCUBE can both become texture because GLSL overloads it
// on the sampler type.
const std::map<std::string, std::string>& Intrinsics() {
    static const std::map<std::string, std::string> kMap = {
        {"lerp", "mix"},
        {"frac", "fract"},
        {"saturate", "hm_saturate"},
        {"tex2D", "texture"},
        {"texCUBE", "texture"},
        {"rsqrt", "inversesqrt"},
        {"fmod", "mod"},
        {"ddx", "dFdx"},
        {"ddy", "dFdy"},
        {"atan2", "atan"},
        {"tex2Dproj", "textureProj"},
        {"clip", "hm_clip"},
        {"dot", "dot"},
        {"normalize", "normalize"},
        {"reflect", "reflect"},
        {"pow", "pow"},
        {"max", "max"},
        {"min", "min"},
        {"abs", "abs"},
        {"exp", "exp"},
        {"exp2", "exp2"},
        {"log", "log"},
        {"log2", "log2"},
        {"sqrt", "sqrt"},
        {"clamp", "clamp"},
        {"length", "length"},
        {"cross", "cross"},
        {"sin", "sin"},
        {"cos", "cos"},
        {"tan", "tan"},
        {"asin", "asin"},
        {"acos", "acos"},
        {"atan", "atan"},
        {"floor", "floor"},
        {"ceil", "ceil"},
        {"step", "step"},
        {"smoothstep", "smoothstep"},
        {"distance", "distance"},
        {"sign", "sign"},
        {"any", "any"},
        {"all", "all"},
        {"refract", "refract"},
        {"round", "round"},
        {"trunc", "trunc"},
    };
    return kMap;
}

// Words spelled alike in both languages, which must pass through without a prefix. Without this
// test return would be written as l_return.
bool IsKeyword(const std::string& word) {
    static const std::set<std::string> kKeywords = {"return", "if",    "else",     "for",     "while",
                                                    "do",     "break", "continue", "discard", "true",
                                                    "false",  "in",    "out",      "inout",   "const"};
    return kKeywords.count(word) != 0;
}

// Spells a type in GLSL: a three-column int vector gives ivec3. A matrix is written rows first,
// while GLSL reads the first number as columns, so float4x3 becomes mat4x3 with 4 columns of 3.
// Each HLSL row is thus a GLSL column, and m[i] still picks the same numbers. The swapped operands
// of mul in Run depend on this layout, and so must the code that loads matrix uniforms.
std::string GlslType(const EffectType& type) {
    // Structs are tested first because D3DX gives them the type D3DXPT_VOID, which the next test
    // would turn into void.
    if (type.cls == D3DXPC_STRUCT) {
        return "s_" + type.structName;
    }
    if (type.type == D3DXPT_VOID) {
        return "void";
    }
    if (type.type == D3DXPT_SAMPLERCUBE) {
        return "samplerCube";
    }
    if (type.IsSampler()) {
        return "sampler2D";
    }
    const char* prefix = type.type == D3DXPT_INT ? "i" : (type.type == D3DXPT_BOOL ? "b" : "");
    const char* scalar = type.type == D3DXPT_INT ? "int" : (type.type == D3DXPT_BOOL ? "bool" : "float");
    switch (type.cls) {
        case D3DXPC_SCALAR:
            return scalar;
        case D3DXPC_VECTOR:
            // GLSL has no vec1, so a vector of one column becomes a plain scalar.
            return type.columns == 1 ? scalar : std::string(prefix) + "vec" + std::to_string(type.columns);
        default:
            if (type.rows == type.columns) {
                return "mat" + std::to_string(type.rows);
            }
            return "mat" + std::to_string(type.rows) + "x" + std::to_string(type.columns);
    }
}

// Brings a semantic to one spelling, so that texcoord and TEXCOORD0 both name the varying
// v_TEXCOORD0; color1 ends in a digit and becomes just COLOR1. An empty semantic stays empty.
std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (!text.empty() && !std::isdigit(static_cast<unsigned char>(text.back()))) {
        text += "0";
    }
    return text;
}

// Rewrites a range of tokens directly, without building a syntax tree. It keeps references to the
// source and the error string, so both must outlive it.
class Translator {
public:
    Translator(const EffectSource& source, std::string& error) : source_(source), error_(error) {}

    // The tokens of [begin, end) as GLSL.
    bool Run(const Tokens& tokens, std::size_t begin, std::size_t end, std::string& out) {
        // Output is appended, which lets a cast or mul recurse into its operands and have them
        // land in place; after a failure the text so far stays in out. Such a construct sets i to
        // its last token, since the loop's increment then steps past it.
        for (std::size_t i = begin; i < end; ++i) {
            const EffectToken& token = tokens[i];
            if (token.kind == EffectTokenKind::Number) {
                std::string number = token.text;
                // Drops the HLSL suffix, so 0.5f becomes 0.5. Hex numbers are left alone because
                // the f in 0x1f is a digit.
                if (!number.empty() &&
                    (number.back() == 'f' || number.back() == 'F' || number.back() == 'h') &&
                    number.find('x') == std::string::npos && number.find('X') == std::string::npos) {
                    number.pop_back();
                }
                out += number + " ";
                continue;
            }
            if (token.kind != EffectTokenKind::Identifier) {
                // Only a bracketed type name followed by an operand counts as a cast. For
                // (float3)x the tokens are the bracket at i, the type at i + 1, the closing
                // bracket at i + 2 and the operand from i + 3.
                if (token.text == "(" && i + 2 < end && tokens[i + 2].text == ")" &&
                    tokens[i + 1].kind == EffectTokenKind::Identifier && IsType(tokens[i + 1].text) &&
                    i + 3 < end && StartsOperand(tokens[i + 3])) {
                    // (type)operand becomes type(operand).
                    EffectType type;
                    LookUpEffectType(tokens[i + 1].text, source_, type);
                    std::size_t operandEnd = OperandEnd(tokens, i + 3, end);
                    out += GlslType(type) + "(";
                    if (!Run(tokens, i + 3, operandEnd, out)) {
                        return false;
                    }
                    out += ") ";
                    i = operandEnd - 1;
                    continue;
                }
                out +=
                    token.text + (token.text == ";" || token.text == "{" || token.text == "}" ? "\n" : " ");
                continue;
            }
            const std::string& word = token.text;
            // A member or swizzle after a dot keeps its name, as Structs writes members without a
            // prefix. This must precede the lookups, or a member called like a parameter would
            // gain u_.
            if (i > begin && tokens[i - 1].text == ".") {
                out += word + " ";
                continue;
            }
            // GLSL does not accept these qualifiers inside a function, so they vanish. Parameters
            // get their uniform declarations from ProgramBuilder instead.
            if (word == "static" || word == "uniform" || word == "inline") {
                continue;
            }
            // The operands change places because GlslType makes HLSL rows into GLSL columns:
            // mul(pos, World) becomes ((u_World) * (l_pos)), which gives the same vector. The
            // brackets around each operand keep an expression such as a + b together under the
            // product.
            if (word == "mul" && i + 1 < end && tokens[i + 1].text == "(") {
                const std::size_t close = Matching(tokens, i + 1, end);
                // Matching answers with the end of the range when the bracket never closes.
                if (close >= end) {
                    error_ = "unbalanced mul";
                    return false;
                }
                const std::vector<std::pair<std::size_t, std::size_t>> args = Arguments(tokens, i + 2, close);
                if (args.size() != 2) {
                    error_ = "mul takes two arguments";
                    return false;
                }
                out += "((";
                if (!Run(tokens, args[1].first, args[1].second, out)) {
                    return false;
                }
                out += ") * (";
                if (!Run(tokens, args[0].first, args[0].second, out)) {
                    return false;
                }
                out += ")) ";
                i = close;
                continue;
            }
            EffectType type;
            // Serves declarations and constructors alike, so float3(1, 2, 3) becomes a vec3
            // constructor call.
            if (LookUpEffectType(word, source_, type)) {
                out += GlslType(type) + " ";
                continue;
            }
            if (IsKeyword(word)) {
                out += word + " ";
                continue;
            }
            if (const auto found = Intrinsics().find(word); found != Intrinsics().end()) {
                out += found->second + " ";
                continue;
            }
            if (const EffectParameter* parameter = source_.FindParameter(word)) {
                // Uniforms declares no texture or string parameter, so a u_ name written for one
                // would refer to nothing.
                if (parameter->type.IsTexture() || parameter->type.type == D3DXPT_STRING) {
                    error_ = "'" + word + "' cannot be read in shader code";
                    return false;
                }
                out += "u_" + word + " ";
                continue;
            }
            if (source_.FindFunction(word) != nullptr) {
                out += "f_" + word + " ";
                continue;
            }
            // Whatever is left is taken for a local or a function parameter; Functions writes
            // parameter names with the same prefix. It also keeps names such as input and output,
            // which GLSL reserves, usable.
            out += "l_" + word + " ";
        }
        return true;
    }

    // Structs are left out because GLSL builds a struct from one value per member and cannot
    // convert a single operand to it.
    bool IsType(const std::string& word) const {
        EffectType type;
        return LookUpEffectType(word, source_, type) && type.cls != D3DXPC_STRUCT;
    }

    // Without something to convert after it, a bracketed type name is not a cast. The minus sign
    // is included for casts such as (float)-x.
    static bool StartsOperand(const EffectToken& token) {
        return token.kind == EffectTokenKind::Identifier || token.kind == EffectTokenKind::Number ||
               token.text == "(" || token.text == "-";
    }

    // Finds the bracket that closes the one at open, or returns end if none does. Round and square
    // brackets share one depth: in (a[i], b) it goes 1, 2, back to 1 at the square bracket and 0
    // at the last one.
    static std::size_t Matching(const Tokens& tokens, std::size_t open, std::size_t end) {
        std::int32_t depth = 0;
        for (std::size_t i = open; i < end; ++i) {
            const std::string& t = tokens[i].text;
            if (tokens[i].kind == EffectTokenKind::Punct && (t == "(" || t == "[")) {
                ++depth;
            } else if (tokens[i].kind == EffectTokenKind::Punct && (t == ")" || t == "]")) {
                if (--depth == 0) {
                    return i;
                }
            }
        }
        return end;
    }

    // Splits a call's arguments into half-open token ranges at the commas outside nested brackets.
    // The range must start after the opening bracket, so that depth begins at 0. For a, f(b, c)
    // the second comma lies at depth 1, which leaves two arguments; an empty range gives none.
    static std::vector<std::pair<std::size_t, std::size_t>> Arguments(const Tokens& tokens, std::size_t begin,
                                                                      std::size_t end) {
        std::vector<std::pair<std::size_t, std::size_t>> args;
        std::int32_t depth = 0;
        std::size_t start = begin;
        for (std::size_t i = begin; i < end; ++i) {
            const std::string& t = tokens[i].text;
            if (t == "(" || t == "[") {
                ++depth;
            } else if (t == ")" || t == "]") {
                --depth;
            } else if (t == "," && depth == 0) {
                args.emplace_back(start, i);
                start = i + 1;
            }
        }
        if (start < end) {
            args.emplace_back(start, end);
        }
        return args;
    }

    // One operand of a cast: a group, or a name or number with its calls, indices and members.
    static std::size_t OperandEnd(const Tokens& tokens, std::size_t begin, std::size_t end) {
        std::size_t i = begin;
        // The minus belongs to the operand; otherwise (float)-x would convert the sign alone. The
        // first token is read without a bounds test, so begin must lie before end, as Run checks.
        if (tokens[i].text == "-") {
            ++i;
        }
        if (i < end && tokens[i].text == "(") {
            i = Matching(tokens, i, end) + 1;
        } else if (i < end) {
            ++i;
        }
        // A cast binds tighter than a binary operator: in (int)a.x * b the loop takes .x and stops
        // at the star, so only a.x is converted.
        while (i < end) {
            if (tokens[i].text == "(" || tokens[i].text == "[") {
                i = Matching(tokens, i, end) + 1;
            } else if (tokens[i].text == "." && i + 1 < end) {
                i += 2;
            } else {
                break;
            }
        }
        // An unclosed bracket makes Matching return end, which the + 1 above turns into end + 1;
        // this brings it back into range.
        return std::min(i, end);
    }

private:
    const EffectSource& source_;
    std::string& error_;
};

// Collects the structs these functions need, from their return types, parameters and any word in a
// body that is a struct name. The set removes repeats.
std::set<std::string> StructsOf(const EffectSource& source,
                                const std::vector<const EffectFunction*>& functions) {
    std::set<std::string> used;
    const auto add = [&](const EffectType& type) {
        if (type.cls == D3DXPC_STRUCT) {
            used.insert(type.structName);
        }
    };
    for (const EffectFunction* function : functions) {
        add(function->returnType);
        for (const EffectVariable& param : function->params) {
            add(param.type);
        }
        for (const EffectToken& token : function->body) {
            if (source.FindStruct(token.text) != nullptr) {
                used.insert(token.text);
            }
        }
    }
    return used;
}

// Helpers for both shaders, overloaded by width because the generated code calls them without
// working out the width itself. hm_pad fills missing components with 0, so a vec2 (x, y) travels
// as (x, y, 0, 0).
constexpr const char* kPreamble = R"glsl(
float hm_saturate(float x) { return clamp(x, 0.0, 1.0); }
vec2 hm_saturate(vec2 x) { return clamp(x, 0.0, 1.0); }
vec3 hm_saturate(vec3 x) { return clamp(x, 0.0, 1.0); }
vec4 hm_saturate(vec4 x) { return clamp(x, 0.0, 1.0); }
vec4 hm_pad(float v) { return vec4(v, 0.0, 0.0, 0.0); }
vec4 hm_pad(vec2 v) { return vec4(v, 0.0, 0.0); }
vec4 hm_pad(vec3 v) { return vec4(v, 0.0); }
vec4 hm_pad(vec4 v) { return v; }
)glsl";

// Kept apart from kPreamble because discard is legal only in a fragment shader.
constexpr const char* kClip = R"glsl(
void hm_clip(float x) { if (x < 0.0) discard; }
void hm_clip(vec2 x) { if (any(lessThan(x, vec2(0.0)))) discard; }
void hm_clip(vec3 x) { if (any(lessThan(x, vec3(0.0)))) discard; }
void hm_clip(vec4 x) { if (any(lessThan(x, vec4(0.0)))) discard; }
)glsl";

// A value read from a vec4 varying as the declared type.
std::string FromVarying(const EffectType& type, const std::string& varying) {
    // Undoes hm_pad by taking the leading components, so a float2 sent as (x, y, 0, 0) is read
    // back through .xy.
    const std::string glsl = GlslType(type);
    if (glsl == "float") {
        return varying + ".x";
    }
    if (glsl == "vec2") {
        return varying + ".xy";
    }
    if (glsl == "vec3") {
        return varying + ".xyz";
    }
    return varying;
}

// One shader of the pass: its entry function, owned by the EffectSource, and the token list of
// each argument in the compile call. Build dereferences entry without a test, so it must be set by
// then.
struct Stage {
    const EffectFunction* entry = nullptr;
    std::vector<std::vector<EffectToken>> arguments;
};

// Assembles both shaders together, since the varyings the vertex shader declares depend on what
// the pixel shader reads.
class ProgramBuilder {
public:
    ProgramBuilder(const EffectSource& source, std::string& error) : source_(source), error_(error) {}

    // The two source texts in out are set only on success, but out.uniforms may already have
    // gained entries when a later step fails.
    bool Build(const Stage& vertex, const Stage& pixel, const std::vector<EffectSamplerSlot>& samplers,
               EffectGlslProgram& out) {
        // Functions writes these in list order without prototypes, and GLSL wants a function
        // declared before its call, so callees have to come ahead of their callers.
        std::vector<const EffectFunction*> vsFunctions = source_.ReachableFunctions(vertex.entry->name);
        std::vector<const EffectFunction*> psFunctions = source_.ReachableFunctions(pixel.entry->name);
        // Every varying the pixel shader reads, so the vertex shader declares them all.
        std::set<std::string> psInputs;
        if (!CollectInputs(*pixel.entry, psInputs)) {
            return false;
        }
        std::string vs = "#version 330 core\n";
        std::string fs = "#version 330 core\n";
        // Indices into source_.parameters, gathered from both shaders. One set means that both get
        // the same uniform declarations, and that each parameter is listed once.
        std::set<std::int32_t> uniforms;
        std::string vsBody;
        std::string fsBody;
        if (!Functions(vsFunctions, vsBody, uniforms) || !Functions(psFunctions, fsBody, uniforms)) {
            return false;
        }
        // Arguments of the compile calls can name parameters too.
        for (const Stage* stage : {&vertex, &pixel}) {
            for (const auto& argument : stage->arguments) {
                for (const EffectToken& token : argument) {
                    if (const EffectParameter* p = source_.FindParameter(token.text)) {
                        // The pointer's distance from the start of the vector is the parameter's
                        // index, which holds because FindParameter returns an element of that same
                        // vector.
                        uniforms.insert(static_cast<std::int32_t>(p - source_.parameters.data()));
                    }
                }
            }
        }
        // Has to follow the scans above, which fill the set of uniforms.
        const std::string declarations = Structs(vsFunctions, psFunctions) + Uniforms(uniforms, out);
        std::string vsMain;
        std::string fsMain;
        if (!VertexMain(vertex, psInputs, vs, vsMain) || !PixelMain(pixel, fs, fsMain)) {
            return false;
        }
        // The head comes first because it holds the #version line, which GLSL requires ahead of
        // all other code. Declarations precede the bodies that use them, and main() comes last
        // because it calls the entry function.
        out.vertex = vs + declarations + kPreamble + vsBody + vsMain;
        out.fragment = fs + declarations + kPreamble + kClip + fsBody + fsMain;
        (void)samplers;
        return true;
    }

private:
    // Gathers the normalised semantics an entry function reads. Struct members without a semantic
    // are passed over, but a plain parameter without one is an error, as nothing could supply its
    // value.
    bool CollectInputs(const EffectFunction& entry, std::set<std::string>& inputs) {
        for (const EffectVariable& param : entry.params) {
            if (param.qualifier == "uniform" || param.qualifier == "out") {
                continue;
            }
            if (param.type.cls == D3DXPC_STRUCT) {
                const EffectStruct* found = source_.FindStruct(param.type.structName);
                for (const EffectVariable& member : found->members) {
                    if (!member.semantic.empty()) {
                        inputs.insert(Upper(member.semantic));
                    }
                }
            } else if (!param.semantic.empty()) {
                inputs.insert(Upper(param.semantic));
            } else {
                error_ = "input '" + param.name + "' of '" + entry.name + "' has no semantic";
                return false;
            }
        }
        return true;
    }

    // Writes each function with the f_ and l_ names that Translator uses, and notes the parameters
    // its body mentions. A failure puts the function's name before the message.
    bool Functions(const std::vector<const EffectFunction*>& functions, std::string& out,
                   std::set<std::int32_t>& uniforms) {
        for (const EffectFunction* function : functions) {
            out += GlslType(function->returnType) + " f_" + function->name + "(";
            for (std::size_t i = 0; i < function->params.size(); ++i) {
                const EffectVariable& param = function->params[i];
                if (i > 0) {
                    out += ", ";
                }
                // Only these two qualifiers are kept. A uniform parameter becomes an ordinary one
                // passed by value, which Call fills from the compile arguments.
                if (param.qualifier == "out" || param.qualifier == "inout") {
                    out += param.qualifier + " ";
                }
                out += GlslType(param.type) + " l_" + param.name;
                if (param.elements > 0) {
                    out += "[" + std::to_string(param.elements) + "]";
                }
            }
            out += ")\n";
            Translator translator(source_, error_);
            // The body's tokens must bring their own braces, since none are added here.
            if (!translator.Run(function->body, 0, function->body.size(), out)) {
                error_ = function->name + ": " + error_;
                return false;
            }
            for (const EffectToken& token : function->body) {
                if (const EffectParameter* p = source_.FindParameter(token.text)) {
                    uniforms.insert(static_cast<std::int32_t>(p - source_.parameters.data()));
                }
            }
        }
        return true;
    }

    // Merges the needs of both shaders, so each gets the same set of struct declarations.
    std::string Structs(const std::vector<const EffectFunction*>& a,
                        const std::vector<const EffectFunction*>& b) {
        std::set<std::string> used = StructsOf(source_, a);
        for (const std::string& name : StructsOf(source_, b)) {
            used.insert(name);
        }
        std::string out;
        // Walks the source's list instead of the sorted set, which keeps the original order and so
        // puts a struct ahead of one that uses it.
        for (const EffectStruct& s : source_.structs) {
            if (!used.count(s.name)) {
                continue;
            }
            out += "struct s_" + s.name + " {\n";
            for (const EffectVariable& member : s.members) {
                out += "    " + GlslType(member.type) + " " + member.name;
                if (member.elements > 0) {
                    out += "[" + std::to_string(member.elements) + "]";
                }
                out += ";\n";
            }
            out += "};\n";
        }
        return out;
    }

    // Declares the used parameters in index order and adds each to program.uniforms with its index
    // and GLSL name, which lets the caller match values to uniforms.
    std::string Uniforms(const std::set<std::int32_t>& used, EffectGlslProgram& program) {
        std::string out;
        for (const std::int32_t index : used) {
            const EffectParameter& p = source_.parameters[static_cast<std::size_t>(index)];
            if (!p.type.IsNumeric() && !p.type.IsSampler()) {
                continue;
            }
            out += "uniform " + GlslType(p.type) + " u_" + p.name;
            if (p.elements > 0) {
                out += "[" + std::to_string(p.elements) + "]";
            }
            out += ";\n";
            program.uniforms.push_back(EffectGlslUniform{index, "u_" + p.name});
        }
        return out;
    }

    // The call of an entry function: its varying inputs as built locals, its
    // uniform parameters from the compile call's arguments.
    bool Call(const Stage& stage, const std::map<std::string, std::string>& inputs, std::string& locals,
              std::string& call) {
        const EffectFunction& entry = *stage.entry;
        call = "f_" + entry.name + "(";
        std::size_t argument = 0;
        for (std::size_t i = 0; i < entry.params.size(); ++i) {
            const EffectVariable& param = entry.params[i];
            // Numbered by position in the parameter list, uniform parameters included. Outputs
            // rebuilds the same names, so the two must agree.
            const std::string local = "hm_in" + std::to_string(i);
            if (i > 0) {
                call += ", ";
            }
            if (param.qualifier == "uniform") {
                // Compile arguments go to the uniform parameters from left to right. For an entry
                // f(float4 p, uniform int n) compiled with 4, the call becomes f_f(hm_in0,
                // int(4)).
                if (argument >= stage.arguments.size()) {
                    error_ = "'" + entry.name + "' lacks a value for '" + param.name + "'";
                    return false;
                }
                std::string value;
                Translator translator(source_, error_);
                const auto& tokens = stage.arguments[argument++];
                if (!translator.Run(tokens, 0, tokens.size(), value)) {
                    return false;
                }
                // The constructor converts the value to the declared type, so an argument 2 for a
                // float parameter becomes float(2).
                call += GlslType(param.type) + "(" + value + ")";
                continue;
            }
            locals += "    " + GlslType(param.type) + " " + local + ";\n";
            // An out parameter needs only its local, which the callee fills.
            if (param.qualifier != "out") {
                if (param.type.cls == D3DXPC_STRUCT) {
                    for (const EffectVariable& member : source_.FindStruct(param.type.structName)->members) {
                        const auto found = inputs.find(Upper(member.semantic));
                        if (found != inputs.end()) {
                            locals += "    " + local + "." + member.name + " = " +
                                      Convert(member.type, found->second) + ";\n";
                        }
                    }
                } else {
                    const auto found = inputs.find(Upper(param.semantic));
                    if (found != inputs.end()) {
                        locals += "    " + local + " = " + Convert(param.type, found->second) + ";\n";
                    }
                }
            }
            call += local;
        }
        call += ")";
        return true;
    }

    // The prefix tells the stages apart: VertexMain supplies a_ names and PixelMain v_ names. A
    // float3 read from v_TEXCOORD0 becomes v_TEXCOORD0.xyz.
    std::string Convert(const EffectType& type, const std::string& source) {
        if (source.rfind("a_", 0) == 0) {
            return source;  // attributes are declared with the input's own type
        }
        return FromVarying(type, source);
    }

    // Writes one output by semantic.
    std::string Output(const std::string& semantic, const std::string& value, bool vertex,
                       std::set<std::string>& written) {
        const std::string sem = Upper(semantic);
        if (vertex) {
            // The offset is scaled by w so that the later divide by w leaves it unchanged.
            // Direct3D clip depth runs from 0 to w and OpenGL's default from -w to w, so z = 0
            // becomes -w and z = w stays w; hm_ZeroToOneDepth skips this when the context already
            // uses the Direct3D range.
            if (sem == "POSITION0") {
                return "    {\n        vec4 hm_p = hm_pad(" + value +
                       ");\n        hm_p.xy += hm_PixelOffset * hm_p.w;\n"
                       "        if (!hm_ZeroToOneDepth) hm_p.z = hm_p.z * 2.0 - hm_p.w;\n"
                       "        gl_Position = hm_p;\n    }\n";
            }
            if (sem == "PSIZE0") {
                return "    gl_PointSize = " + value + ";\n";
            }
            // Only real varyings are noted here; position and point size go to built-in variables
            // and need no declaration.
            written.insert(sem);
            // Colours are limited at the vertex, before interpolation, so a value of 2.0 is
            // interpolated as 1.0.
            if (sem.rfind("COLOR", 0) == 0) {
                return "    v_" + sem + " = clamp(hm_pad(" + value + "), 0.0, 1.0);\n";
            }
            return "    v_" + sem + " = hm_pad(" + value + ");\n";
        }
        if (sem == "DEPTH0") {
            return "    gl_FragDepth = " + value + ";\n";
        }
        if (sem == "COLOR0") {
            return "    hm_Colour = hm_pad(" + value + ");\n";
        }
        return "";
    }

    // Copies the entry's results to the stage's outputs: first the return value, which the
    // generated main() must have named hm_out, then the out and inout parameters. Members and
    // parameters without a semantic produce no code.
    std::string Outputs(const EffectFunction& entry, bool vertex, std::set<std::string>& written) {
        std::string out;
        if (entry.returnType.cls == D3DXPC_STRUCT) {
            for (const EffectVariable& member : source_.FindStruct(entry.returnType.structName)->members) {
                if (!member.semantic.empty()) {
                    out += Output(member.semantic, "hm_out." + member.name, vertex, written);
                }
            }
        } else if (entry.returnType.type != D3DXPT_VOID && !entry.semantic.empty()) {
            out += Output(entry.semantic, "hm_out", vertex, written);
        }
        for (std::size_t i = 0; i < entry.params.size(); ++i) {
            const EffectVariable& param = entry.params[i];
            if (param.qualifier != "out" && param.qualifier != "inout") {
                continue;
            }
            const std::string local = "hm_in" + std::to_string(i);
            if (param.type.cls == D3DXPC_STRUCT) {
                for (const EffectVariable& member : source_.FindStruct(param.type.structName)->members) {
                    if (!member.semantic.empty()) {
                        out += Output(member.semantic, local + "." + member.name, vertex, written);
                    }
                }
            } else if (!param.semantic.empty()) {
                out += Output(param.semantic, local, vertex, written);
            }
        }
        return out;
    }

    // Writes the declarations to head and the function to main separately, because some outputs
    // are known to need declaring only after main's text has been built.
    bool VertexMain(const Stage& stage, const std::set<std::string>& psInputs, std::string& head,
                    std::string& main) {
        std::map<std::string, std::string> inputs;
        std::set<std::string> declared;
        // Accepts only float scalars and vectors whose semantic has an attribute location, so an
        // int input or a matrix is refused with an error.
        const auto declare = [&](const EffectVariable& variable) {
            const std::string sem = Upper(variable.semantic);
            const std::int32_t location = EffectAttributeLocation(sem);
            if (location < 0 || variable.type.type != D3DXPT_FLOAT ||
                variable.type.cls == D3DXPC_MATRIX_ROWS || variable.type.cls == D3DXPC_MATRIX_COLUMNS) {
                error_ = "vertex input '" + variable.name + "' : " + variable.semantic + " is not supported";
                return false;
            }
            // A semantic that occurs twice gets a single declaration, which both inputs then read.
            if (declared.insert(sem).second) {
                head += "layout(location = " + std::to_string(location) + ") in " + GlslType(variable.type) +
                        " a_" + sem + ";\n";
            }
            inputs[sem] = "a_" + sem;
            return true;
        };
        for (const EffectVariable& param : stage.entry->params) {
            if (param.qualifier == "uniform" || param.qualifier == "out") {
                continue;
            }
            if (param.type.cls == D3DXPC_STRUCT) {
                for (const EffectVariable& member : source_.FindStruct(param.type.structName)->members) {
                    if (!member.semantic.empty() && !declare(member)) {
                        return false;
                    }
                }
            } else if (param.semantic.empty()) {
                error_ = "vertex input '" + param.name + "' has no semantic";
                return false;
            } else if (!declare(param)) {
                return false;
            }
        }
        // GLSL joins the stages by varying name, and PixelMain declares an input for each of
        // these, so each needs an output here even if the shader never writes it.
        for (const std::string& sem : psInputs) {
            head += "out vec4 v_" + sem + ";\n";
        }
        head += "uniform vec2 hm_PixelOffset;\nuniform bool hm_ZeroToOneDepth;\n";
        std::string locals;
        std::string call;
        if (!Call(stage, inputs, locals, call)) {
            return false;
        }
        main = "void main() {\n";
        // Gives a varying that the vertex shader leaves unwritten a defined value of 0 in the
        // pixel shader.
        for (const std::string& sem : psInputs) {
            main += "    v_" + sem + " = vec4(0.0);\n";
        }
        main += locals;
        // The struct test is needed beside the void test because a struct's type is D3DXPT_VOID as
        // well. A true void result cannot be stored, so such an entry is simply called and its out
        // parameters carry the results.
        if (stage.entry->returnType.type != D3DXPT_VOID || stage.entry->returnType.cls == D3DXPC_STRUCT) {
            main += "    " + GlslType(stage.entry->returnType) + " hm_out = " + call + ";\n";
        } else {
            main += "    " + call + ";\n";
        }
        std::set<std::string> written;
        main += Outputs(*stage.entry, true, written) + "}\n";
        // Outputs the pixel shader does not read still need a declaration.
        for (const std::string& sem : written) {
            if (!psInputs.count(sem)) {
                head += "out vec4 v_" + sem + ";\n";
            }
        }
        return true;
    }

    // Derives its inputs through CollectInputs, as Build does for the vertex side, so the in and
    // out varyings carry the same names.
    bool PixelMain(const Stage& stage, std::string& head, std::string& main) {
        std::set<std::string> semantics;
        if (!CollectInputs(*stage.entry, semantics)) {
            return false;
        }
        std::map<std::string, std::string> inputs;
        for (const std::string& sem : semantics) {
            head += "in vec4 v_" + sem + ";\n";
            inputs[sem] = "v_" + sem;
        }
        head += "out vec4 hm_Colour;\n";
        std::string locals;
        std::string call;
        if (!Call(stage, inputs, locals, call)) {
            return false;
        }
        main = "void main() {\n" + locals;
        // Always stores a result, relying on TranslateEffectPass to have turned away a pixel
        // shader that returns void without a semantic.
        main += "    " + GlslType(stage.entry->returnType) + " hm_out = " + call + ";\n";
        std::set<std::string> written;
        main += Outputs(*stage.entry, false, written) + "}\n";
        return true;
    }

    const EffectSource& source_;
    std::string& error_;
};

}  // namespace

// Fixed attribute locations, written into the vertex shader's layout qualifiers; code that sets up
// vertex arrays must use the same numbers. Accepts any case and a missing index, so position gives
// 0. An unknown semantic gives -1, which VertexMain reports as unsupported.
std::int32_t EffectAttributeLocation(const std::string& semantic) {
    const std::string sem = Upper(semantic);
    if (sem == "POSITION0") {
        return 0;
    }
    if (sem == "NORMAL0") {
        return 1;
    }
    if (sem == "COLOR0") {
        return 2;
    }
    if (sem == "COLOR1") {
        return 3;
    }
    if (sem == "PSIZE0") {
        return 4;
    }
    // The length test limits this to one digit, so TEXCOORD10 does not match. TEXCOORD3 gives 5 +
    // 3 = 8, and the eight sets fill 5 to 12, just below BLENDWEIGHT0 at 13.
    if (sem.size() == 9 && sem.rfind("TEXCOORD", 0) == 0 && sem[8] >= '0' && sem[8] <= '7') {
        return 5 + (sem[8] - '0');
    }
    if (sem == "BLENDWEIGHT0") {
        return 13;
    }
    if (sem == "BLENDINDICES0") {
        return 14;
    }
    return -1;
}

// Entry point: translates one pass, or returns false with the reason in error. A pass without
// shaders is refused as well, so the caller has to sort those out beforehand.
bool TranslateEffectPass(const EffectSource& source, const EffectPass& pass,
                         const std::vector<EffectSamplerSlot>& samplers, EffectGlslProgram& out,
                         std::string& error) {
    Stage vertex;
    Stage pixel;
    for (const EffectStateAssignment& state : pass.states) {
        if (!state.shader.present) {
            continue;
        }
        // Any state that carries a shader and is not the vertex shader counts as the pixel shader.
        // If a kind is assigned twice, the later one wins.
        Stage& stage = state.kind == EffectStateKind::VertexShader ? vertex : pixel;
        stage.entry = source.FindFunction(state.shader.function);
        stage.arguments = state.shader.arguments;
    }
    // Also catches a shader whose function name is not found in the source, since its entry is
    // null too.
    if (vertex.entry == nullptr || pixel.entry == nullptr) {
        error = "a pass runs either both shaders or none here";
        return false;
    }
    // A struct result passes because its members carry the semantics. Any other result needs a
    // semantic of its own, or Outputs would have nothing to write the colour from.
    if (pixel.entry->returnType.cls == D3DXPC_STRUCT || pixel.entry->semantic.empty()) {
        if (pixel.entry->returnType.cls != D3DXPC_STRUCT) {
            error = "pixel shader '" + pixel.entry->name + "' returns no COLOR";
            return false;
        }
    }
    ProgramBuilder builder(source, error);
    return builder.Build(vertex, pixel, samplers, out);
}

}  // namespace platform
