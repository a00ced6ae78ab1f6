#pragma once

// Reader of text .x files ("xof 0302txt" / "0303txt", 32- or 64-bit floats).
// The file becomes a tree of data objects. Template declarations are read
// and skipped; a data object's members are kept as a flat list of numbers
// and strings in file order, whatever separators the exporter wrote, so the
// meaning of the members is left to whoever knows the template. Binary and
// compressed files are refused.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/D3DTypes.h"
#include "platform/gfx/MathTypes.h"

namespace platform {

// Why a read failed: the result, the 1-based line (0 when the failure has no
// line, e.g. a missing file) and a text naming what was wrong.
struct XFileError {
    HRESULT result = S_OK;
    std::int32_t line = 0;
    std::string text;
};

// The GUIDs the standard templates are declared with in .x files.
// The template types the mesh code knows, by template name. A template the
// table lacks has the GUID its declaration in the file gives, or the zero GUID.
struct XFileTemplateId {
    std::string_view name;
    GUID id;
};
inline constexpr GUID TID_D3DRMFrame = {
    0x3D82AB46, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMFrameTransformMatrix = {
    0xF6F23F41, 0x7686, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMMesh = {
    0x3D82AB44, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMMeshMaterialList = {
    0xF6F23F42, 0x7686, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMMeshNormals = {
    0xF6F23F43, 0x7686, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMMeshTextureCoords = {
    0xF6F23F40, 0x7686, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMMaterial = {
    0x3D82AB4D, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMTextureFilename = {
    0xA42790E1, 0x7810, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMAnimationSet = {
    0x3D82AB50, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMAnimation = {
    0x3D82AB4F, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMAnimationKey = {
    0x10DD46A8, 0x775B, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMAnimationOptions = {
    0xE2BF56C0, 0x840F, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID DXFILEOBJ_XSkinMeshHeader = {
    0x3CF169CE, 0xFF7C, 0x44AB, {0x93, 0xC0, 0xF7, 0x8F, 0x62, 0xD1, 0x72, 0xE2}};
inline constexpr GUID DXFILEOBJ_SkinWeights = {
    0x6F0D123B, 0xBAD2, 0x4167, {0xA0, 0xD0, 0x80, 0x22, 0x4F, 0x25, 0xFA, 0xBB}};
inline constexpr GUID DXFILEOBJ_AnimTicksPerSecond = {
    0x9E415A43, 0x7BA6, 0x4A73, {0x87, 0x43, 0xB7, 0x3D, 0x47, 0xE8, 0x84, 0x76}};

bool operator==(const GUID& a, const GUID& b);
// "{8-4-4-4-12}" in upper-case hex.
std::string FormatGuid(const GUID& id);

// One member value of a data object: a number (integers and floats alike) or
// a quoted string.
struct XFileValue {
    enum class Kind : std::uint8_t { Number, String };
    Kind kind = Kind::Number;
    double number = 0.0;
    std::uint32_t stringIndex = 0;  // into XFileData::Strings()
};

class XFileData;

// A child of a data object: an object written inside it, or a reference
// ("{ name }", "{ <guid> }") resolved to an object of the same file. A
// reference to an object the file lacks has no target.
struct XFileChild {
    std::unique_ptr<XFileData> object;
    std::string referenceName;
    bool referenceHasId = false;
    GUID referenceId;
    const XFileData* target = nullptr;  // the object itself, or the reference's target

    bool IsReference() const { return object == nullptr; }
};

// A data object: template name, optional name and GUID, values and children.
class XFileData {
public:
    XFileData() = default;
    XFileData(const XFileData&) = delete;
    XFileData& operator=(const XFileData&) = delete;

    const std::string& TemplateName() const { return templateName_; }
    // The template's GUID (see XFileTemplateId). Always succeeds; kept in the
    // interface's shape for callers that check.
    HRESULT GetType(GUID& type) const {
        type = templateId_;
        return S_OK;
    }
    const GUID& TemplateId() const { return templateId_; }
    // The object's own name; empty when it has none.
    const std::string& GetName() const { return name_; }
    bool HasId() const { return hasId_; }
    const GUID& GetId() const { return id_; }
    // The line its template name stands on.
    std::int32_t Line() const { return line_; }

    const std::vector<XFileValue>& Values() const { return values_; }
    const std::vector<std::string>& Strings() const { return strings_; }
    const std::vector<XFileChild>& Children() const { return children_; }

    // The first `count` values as floats; false when there are fewer or one
    // is a string or does not fit a float.
    bool ReadFloats(float* out, std::size_t count) const;
    // The 16 numbers of a FrameTransformMatrix.
    bool ReadMatrix(D3DXMATRIX& out) const { return ReadFloats(&out.m[0][0], 16); }

private:
    friend class XFileParser;
    std::string templateName_;
    GUID templateId_;
    std::string name_;
    bool hasId_ = false;
    GUID id_;
    std::int32_t line_ = 0;
    std::vector<XFileValue> values_;
    std::vector<std::string> strings_;
    std::vector<XFileChild> children_;
};

// The data objects of one file, top-level objects in file order.
class XFileDocument {
public:
    // Largest file read, in bytes; larger files fail with E_OUTOFMEMORY.
    static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;
    // Deepest nesting of objects accepted.
    static constexpr std::int32_t kMaxDepth = 64;

    XFileDocument() = default;
    XFileDocument(const XFileDocument&) = delete;
    XFileDocument& operator=(const XFileDocument&) = delete;
    XFileDocument(XFileDocument&&) noexcept = default;
    XFileDocument& operator=(XFileDocument&&) noexcept = default;

    // Parses text in memory. On failure the document is empty, and error (when
    // given) says why: D3DXFERR_BADFILEVERSION / D3DXFERR_BADFILETYPE for
    // headers, D3DXFERR_PARSEERROR with the line for bad text,
    // D3DXFERR_BADFILEFLOATSIZE for a float size other than 32 or 64.
    [[nodiscard]] HRESULT Parse(std::string_view text, XFileError* error = nullptr);
    // Reads a file through the path resolver, then Parse. A missing file:
    // D3DXFERR_FILENOTFOUND.
    [[nodiscard]] HRESULT LoadFile(std::string_view path, XFileError* error = nullptr);

    const std::vector<std::unique_ptr<XFileData>>& Objects() const { return objects_; }
    // Float size named by the header: 32 or 64.
    std::int32_t FloatSize() const { return floatSize_; }
    // First object of any depth with that name, or null.
    const XFileData* FindByName(std::string_view name) const;
    // The template names declared (and skipped) in the file.
    const std::vector<std::string>& DeclaredTemplates() const { return declaredTemplates_; }

private:
    friend class XFileParser;
    std::vector<std::unique_ptr<XFileData>> objects_;
    std::vector<std::string> declaredTemplates_;
    std::int32_t floatSize_ = 32;
};

// Results of the file reader.
constexpr HRESULT D3DXFERR_BADOBJECT = MakeResult(0x88760352u);
constexpr HRESULT D3DXFERR_BADVALUE = MakeResult(0x88760353u);
constexpr HRESULT D3DXFERR_BADTYPE = MakeResult(0x88760354u);
constexpr HRESULT D3DXFERR_NOTFOUND = MakeResult(0x88760355u);
constexpr HRESULT D3DXFERR_FILENOTFOUND = MakeResult(0x88760358u);
constexpr HRESULT D3DXFERR_PARSEERROR = MakeResult(0x8876035Eu);
constexpr HRESULT D3DXFERR_BADFILETYPE = MakeResult(0x88760366u);
constexpr HRESULT D3DXFERR_BADFILEVERSION = MakeResult(0x88760367u);
constexpr HRESULT D3DXFERR_BADFILEFLOATSIZE = MakeResult(0x88760368u);
constexpr HRESULT D3DXFERR_BADFILE = MakeResult(0x8876036Au);

}  // namespace platform
