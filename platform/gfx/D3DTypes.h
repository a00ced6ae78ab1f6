/*
 * Declares the constants, enumerations and plain records through which callers and backends
 * exchange graphics state. It holds no state of its own, and its functions are small constexpr
 * helpers that pack or unpack bit fields. Most records start zeroed or at a neutral value and are
 * meant to be filled before use. Three kinds of number need different handling: flags are combined
 * with OR, enumerators are compared whole, and packed words such as vertex formats and shader
 * versions must be masked first. The numeric values are part of the contract, since tables and
 * range tests elsewhere depend on them.
 */
#pragma once

// The Direct3D 9 vocabulary of the graphics layer: the names, numeric values
// and record layouts that the display engine and the scene code are written
// against. Every backend (recording, OpenGL) speaks these values.

#include <cstdint>

namespace platform {

// ---------------------------------------------------------------------------
// Results

using HRESULT = std::int32_t;

// Results are signed, so a pattern with the top bit set becomes negative, and that sign is what
// SUCCEEDED and FAILED test. Writing the patterns as unsigned keeps the hexadecimal form readable
// in the constants below.
constexpr HRESULT MakeResult(std::uint32_t bits) {
    return static_cast<HRESULT>(bits);
}
// Puts the code in the low 16 bits under the Direct3D failure prefix: 2156 is 0x86C, which gives
// 0x8876086C. A code above 0xFFFF would spill into the prefix.
constexpr HRESULT MakeD3DResult(std::uint32_t code) {
    return MakeResult(0x88760000u | code);
}

// Tests the sign and not equality with zero, so S_FALSE and D3DOK_NOAUTOGEN count as success.
// Comparing with D3D_OK instead would treat those two as failures.
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT D3D_OK = 0;
// Differs from the error prefix by its clear top bit: 0x0876 in place of 0x8876. It is therefore
// positive and passes SUCCEEDED, which is why it is spelled out and not built with MakeD3DResult.
constexpr HRESULT D3DOK_NOAUTOGEN = MakeResult(0x0876086Fu);

// These general results do not carry the Direct3D prefix, so their full patterns go through
// MakeResult directly. All six have the top bit set and count as failures.
constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeResult(0x80004002u);
constexpr HRESULT E_POINTER = MakeResult(0x80004003u);
constexpr HRESULT E_FAIL = MakeResult(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057u);

// The codes are decimal and have gaps, such as 2080 and 2083 to 2085, so the failures cannot be
// walked as a continuous range.
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeD3DResult(2072);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLOROPERATION = MakeD3DResult(2073);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLORARG = MakeD3DResult(2074);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAOPERATION = MakeD3DResult(2075);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAARG = MakeD3DResult(2076);
constexpr HRESULT D3DERR_TOOMANYOPERATIONS = MakeD3DResult(2077);
constexpr HRESULT D3DERR_CONFLICTINGTEXTUREFILTER = MakeD3DResult(2078);
constexpr HRESULT D3DERR_UNSUPPORTEDFACTORVALUE = MakeD3DResult(2079);
constexpr HRESULT D3DERR_CONFLICTINGRENDERSTATE = MakeD3DResult(2081);
constexpr HRESULT D3DERR_UNSUPPORTEDTEXTUREFILTER = MakeD3DResult(2082);
constexpr HRESULT D3DERR_CONFLICTINGTEXTUREPALETTE = MakeD3DResult(2086);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MakeD3DResult(2087);
constexpr HRESULT D3DERR_NOTFOUND = MakeD3DResult(2150);
constexpr HRESULT D3DERR_MOREDATA = MakeD3DResult(2151);
constexpr HRESULT D3DERR_DEVICELOST = MakeD3DResult(2152);
constexpr HRESULT D3DERR_DEVICENOTRESET = MakeD3DResult(2153);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeD3DResult(2154);
// This code lies outside the 2000 series: 380 is 0x17C, giving 0x8876017C. D3DERR_WASSTILLDRAWING
// is another such case, with 540 giving 0x8876021C.
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeD3DResult(380);
constexpr HRESULT D3DERR_INVALIDDEVICE = MakeD3DResult(2155);
constexpr HRESULT D3DERR_INVALIDCALL = MakeD3DResult(2156);
constexpr HRESULT D3DERR_DRIVERINVALIDCALL = MakeD3DResult(2157);
// By Direct3D convention this answers a lock made with D3DLOCK_DONOTWAIT while the resource is
// still busy. It tests as a failure, yet the usual response is to try again later.
constexpr HRESULT D3DERR_WASSTILLDRAWING = MakeD3DResult(540);

// Results of the utility layer (meshes, images, effects).
constexpr HRESULT D3DXERR_CANNOTMODIFYINDEXBUFFER = MakeD3DResult(2900);
// Utility-layer codes share the prefix of the device codes and are kept apart only by number, here
// from 2900 to 2908. 2901 is 0xB55, so this one is 0x88760B55.
constexpr HRESULT D3DXERR_INVALIDMESH = MakeD3DResult(2901);
constexpr HRESULT D3DXERR_CANNOTATTRSORT = MakeD3DResult(2902);
constexpr HRESULT D3DXERR_SKINNINGNOTSUPPORTED = MakeD3DResult(2903);
constexpr HRESULT D3DXERR_TOOMANYINFLUENCES = MakeD3DResult(2904);
constexpr HRESULT D3DXERR_INVALIDDATA = MakeD3DResult(2905);
constexpr HRESULT D3DXERR_LOADEDMESHHASNODATA = MakeD3DResult(2906);
constexpr HRESULT D3DXERR_DUPLICATENAMEDFRAGMENT = MakeD3DResult(2907);
constexpr HRESULT D3DXERR_CANNOTREMOVELASTITEM = MakeD3DResult(2908);

// Checks the decimal code against the hexadecimal form: 2152 is 0x868, so the build stops if
// either the prefix or the code is edited.
static_assert(D3DERR_DEVICELOST == MakeResult(0x88760868u), "device-loss checks compare against this value");
static_assert(D3DERR_DEVICENOTRESET == MakeResult(0x88760869u), "reset checks compare against this value");

// ---------------------------------------------------------------------------
// Basic value records

using D3DCOLOR = std::uint32_t;  // 0xAARRGGBB

// Each channel is cut to its low eight bits and is not clamped, so 256 becomes 0 and not 255. The
// call (255, 128, 64, 0) gives 0xFF804000.
constexpr D3DCOLOR D3DCOLOR_ARGB(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}
// Fills the alpha byte with 0xFF, so the colour is opaque for code that does read alpha.
constexpr D3DCOLOR D3DCOLOR_XRGB(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return D3DCOLOR_ARGB(0xFF, r, g, b);
}

// Three floats take 12 bytes, the same size that FvfVertexSize counts for a plain position or a
// normal.
struct D3DVECTOR {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// The order is red, green, blue, alpha, unlike D3DCOLOR, which has alpha in its top byte. The
// default is black with alpha 0, so opaque colours must set a explicitly.
struct D3DCOLORVALUE {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// Row-major 4x4 matrix; m[row][column], row vectors (a point is multiplied on the left).
struct D3DMATRIX {
    // The default is all zeros and not the identity, so a matrix left unset collapses each point
    // to the origin. With row vectors, a translation sits in m[3][0], m[3][1] and m[3][2].
    float m[4][4] = {};
};

// By the Windows convention right and bottom lie one past the last pixel, so the width is right -
// left without adding 1. The fields are signed, which allows rectangles that start left of or
// above the origin.
struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Holds the same four integers in the same order as RECT but is a separate type, so passing one
// for the other does not compile and a conversion has to copy the fields.
struct D3DRECT {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
};

// Opaque dirty-region record of Present; no caller passes one.
struct RGNDATA;

// ---------------------------------------------------------------------------
// Formats

constexpr std::uint32_t MAKEFOURCC(char a, char b, char c, char d) {
    // The first character lands in the lowest byte. Going through unsigned char matters where char
    // is signed: a character above 0x7F would otherwise sign-extend and fill the bytes above it
    // with ones.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24);
}

// Small sequential numbers and FourCC codes share this enumeration, so a format cannot serve as an
// array index; FindFormatInfo searches instead. A new enumerator also needs a row in the format
// table, or it will have neither a name nor a layout.
enum D3DFORMAT : std::uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2B10G10R10 = 31,
    D3DFMT_A8B8G8R8 = 32,
    D3DFMT_X8B8G8R8 = 33,
    D3DFMT_G16R16 = 34,
    D3DFMT_A2R10G10B10 = 35,
    D3DFMT_A16B16G16R16 = 36,
    D3DFMT_A8P8 = 40,
    D3DFMT_P8 = 41,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52,
    D3DFMT_V8U8 = 60,
    D3DFMT_L6V5U5 = 61,
    D3DFMT_X8L8V8U8 = 62,
    D3DFMT_Q8W8V8U8 = 63,
    D3DFMT_V16U16 = 64,
    D3DFMT_A2W10V10U10 = 67,
    D3DFMT_UYVY = MAKEFOURCC('U', 'Y', 'V', 'Y'),
    // The character code is RGBG although the name reads R8G8_B8G8, and D3DFMT_G8R8_G8B8 likewise
    // uses GRGB. Together with UYVY and YUY2 these store two pixels in 4 bytes.
    D3DFMT_R8G8_B8G8 = MAKEFOURCC('R', 'G', 'B', 'G'),
    D3DFMT_YUY2 = MAKEFOURCC('Y', 'U', 'Y', '2'),
    D3DFMT_G8R8_G8B8 = MAKEFOURCC('G', 'R', 'G', 'B'),
    D3DFMT_DXT1 = MAKEFOURCC('D', 'X', 'T', '1'),
    D3DFMT_DXT2 = MAKEFOURCC('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = MAKEFOURCC('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = MAKEFOURCC('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = MAKEFOURCC('D', 'X', 'T', '5'),
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    // This luminance format is numbered among the depth formats, between 80 and 82. Testing for a
    // depth format by number range would catch it wrongly; the kind in the format table tells them
    // apart.
    D3DFMT_L16 = 81,
    D3DFMT_D32F_LOCKABLE = 82,
    D3DFMT_D24FS8 = 83,
    D3DFMT_VERTEXDATA = 100,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    // The two late bump formats, 110 and 117, lie on either side of the floating-point group 111
    // to 116, so a range test for float formats has to leave out both ends.
    D3DFMT_Q16W16V16U16 = 110,
    D3DFMT_R16F = 111,
    D3DFMT_G16R16F = 112,
    D3DFMT_A16B16G16R16F = 113,
    D3DFMT_R32F = 114,
    D3DFMT_G32R32F = 115,
    D3DFMT_A32B32G32R32F = 116,
    D3DFMT_CxV8U8 = 117,
};

// Works through the packing: D is 0x44, X is 0x58, T is 0x54 and 1 is 0x31, lowest byte first.
// Reversing the byte order in MAKEFOURCC would stop the build here.
static_assert(D3DFMT_DXT1 == 0x31545844u, "DDS files carry this FourCC for DXT1");

// Numbering starts at 1, so a zeroed value names no resource type. Descriptions therefore set
// their Type explicitly.
enum D3DRESOURCETYPE : std::uint32_t {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};

// In Direct3D 9, resources in the default pool must be released before a device reset and created
// again afterwards, while those in the other pools survive it. Because DEFAULT is 0, a description
// left at its defaults reports that pool.
enum D3DPOOL : std::uint32_t {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
};

// Each axis takes two neighbouring numbers with the positive face first, so the face is axis * 2,
// plus 1 for the negative side. Negative Z is 2 * 2 + 1 = 5, and the range 0 to 5 can index six
// faces directly.
enum D3DCUBEMAP_FACES : std::uint32_t {
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

// From 2 upwards the value equals the number of samples. 0 and 1 are exceptions: 1 means
// NONMASKABLE, where the separate quality field picks the level, so the value must not be used as
// a count without checking for them.
enum D3DMULTISAMPLE_TYPE : std::uint32_t {
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_NONMASKABLE = 1,
    D3DMULTISAMPLE_2_SAMPLES = 2,
    D3DMULTISAMPLE_3_SAMPLES = 3,
    D3DMULTISAMPLE_4_SAMPLES = 4,
    D3DMULTISAMPLE_5_SAMPLES = 5,
    D3DMULTISAMPLE_6_SAMPLES = 6,
    D3DMULTISAMPLE_7_SAMPLES = 7,
    D3DMULTISAMPLE_8_SAMPLES = 8,
    D3DMULTISAMPLE_9_SAMPLES = 9,
    D3DMULTISAMPLE_10_SAMPLES = 10,
    D3DMULTISAMPLE_11_SAMPLES = 11,
    D3DMULTISAMPLE_12_SAMPLES = 12,
    D3DMULTISAMPLE_13_SAMPLES = 13,
    D3DMULTISAMPLE_14_SAMPLES = 14,
    D3DMULTISAMPLE_15_SAMPLES = 15,
    D3DMULTISAMPLE_16_SAMPLES = 16,
};

// Usage bits.
constexpr std::uint32_t D3DUSAGE_RENDERTARGET = 0x00000001u;
constexpr std::uint32_t D3DUSAGE_DEPTHSTENCIL = 0x00000002u;
constexpr std::uint32_t D3DUSAGE_WRITEONLY = 0x00000008u;
constexpr std::uint32_t D3DUSAGE_SOFTWAREPROCESSING = 0x00000010u;
constexpr std::uint32_t D3DUSAGE_DONOTCLIP = 0x00000020u;
constexpr std::uint32_t D3DUSAGE_POINTS = 0x00000040u;
constexpr std::uint32_t D3DUSAGE_RTPATCHES = 0x00000080u;
constexpr std::uint32_t D3DUSAGE_NPATCHES = 0x00000100u;
// Direct3D 9 does not allow this bit together with the managed pool. It is also the usage that the
// DISCARD and NOOVERWRITE lock flags belong with.
constexpr std::uint32_t D3DUSAGE_DYNAMIC = 0x00000200u;
// Asks for the mip levels below the top to be generated. Creation can still succeed without that
// ability and then reports D3DOK_NOAUTOGEN, which SUCCEEDED does not tell apart from D3D_OK.
constexpr std::uint32_t D3DUSAGE_AUTOGENMIPMAP = 0x00000400u;
constexpr std::uint32_t D3DUSAGE_DMAP = 0x00004000u;
// Usage bits that only CheckDeviceFormat takes.
constexpr std::uint32_t D3DUSAGE_QUERY_LEGACYBUMPMAP = 0x00008000u;
// The query bits start at 0x8000, above the highest ordinary usage bit 0x4000, so both kinds can
// be combined in one word without overlapping.
constexpr std::uint32_t D3DUSAGE_QUERY_SRGBREAD = 0x00010000u;
constexpr std::uint32_t D3DUSAGE_QUERY_FILTER = 0x00020000u;
constexpr std::uint32_t D3DUSAGE_QUERY_SRGBWRITE = 0x00040000u;
constexpr std::uint32_t D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING = 0x00080000u;
constexpr std::uint32_t D3DUSAGE_QUERY_VERTEXTEXTURE = 0x00100000u;
constexpr std::uint32_t D3DUSAGE_QUERY_WRAPANDMIP = 0x00200000u;

// Lock flags.
constexpr std::uint32_t D3DLOCK_READONLY = 0x00000010u;
constexpr std::uint32_t D3DLOCK_NOSYSLOCK = 0x00000800u;
// A promise by the caller not to touch data that earlier draws may still be reading, which lets
// the lock return without waiting. Breaking the promise corrupts those draws.
constexpr std::uint32_t D3DLOCK_NOOVERWRITE = 0x00001000u;
// Gives up the old contents so that fresh memory can be handed out while earlier draws finish with
// the old block. The caller has to write again whatever it still needs.
constexpr std::uint32_t D3DLOCK_DISCARD = 0x00002000u;
constexpr std::uint32_t D3DLOCK_DONOTWAIT = 0x00004000u;
constexpr std::uint32_t D3DLOCK_NO_DIRTY_UPDATE = 0x00008000u;

// ---------------------------------------------------------------------------
// Device creation and presentation

enum D3DDEVTYPE : std::uint32_t {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
    D3DDEVTYPE_NULLREF = 4,
};

constexpr std::uint32_t D3DADAPTER_DEFAULT = 0;

// Behaviour flags of CreateDevice.
constexpr std::uint32_t D3DCREATE_FPU_PRESERVE = 0x00000002u;
constexpr std::uint32_t D3DCREATE_MULTITHREADED = 0x00000004u;
constexpr std::uint32_t D3DCREATE_PUREDEVICE = 0x00000010u;
// Device creation takes exactly one of the three vertex-processing bits: software, hardware or
// mixed. D3DCREATE_PUREDEVICE goes only with the hardware one.
constexpr std::uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020u;
constexpr std::uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040u;
constexpr std::uint32_t D3DCREATE_MIXED_VERTEXPROCESSING = 0x00000080u;
constexpr std::uint32_t D3DCREATE_DISABLE_DRIVER_MANAGEMENT = 0x00000100u;
constexpr std::uint32_t D3DCREATE_ADAPTERGROUP_DEVICE = 0x00000200u;
constexpr std::uint32_t D3DCREATE_DISABLE_DRIVER_MANAGEMENT_EX = 0x00000400u;
constexpr std::uint32_t D3DCREATE_NOWINDOWCHANGES = 0x00000800u;

// No enumerator has the value 0, so a presentation record left at its default holds no valid swap
// effect.
enum D3DSWAPEFFECT : std::uint32_t {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
};

// Zero means the default behaviour and is not a bit, so it cannot be tested with AND; it has to be
// compared for equality.
constexpr std::uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0x00000000u;
constexpr std::uint32_t D3DPRESENT_INTERVAL_ONE = 0x00000001u;
constexpr std::uint32_t D3DPRESENT_INTERVAL_TWO = 0x00000002u;
// These are flag bits and not counts: THREE is 4 and FOUR is 8. That lets the
// PresentationIntervals capability word list several of them at once, but the value cannot be used
// as a number of refreshes.
constexpr std::uint32_t D3DPRESENT_INTERVAL_THREE = 0x00000004u;
constexpr std::uint32_t D3DPRESENT_INTERVAL_FOUR = 0x00000008u;
constexpr std::uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

constexpr std::uint32_t D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x00000001u;
constexpr std::uint32_t D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL = 0x00000002u;
constexpr std::uint32_t D3DPRESENTFLAG_DEVICECLIP = 0x00000004u;
constexpr std::uint32_t D3DPRESENTFLAG_VIDEO = 0x00000010u;

constexpr std::uint32_t D3DPRESENT_RATE_DEFAULT = 0;

enum D3DBACKBUFFER_TYPE : std::uint32_t {
    D3DBACKBUFFER_TYPE_MONO = 0,
    D3DBACKBUFFER_TYPE_LEFT = 1,
    D3DBACKBUFFER_TYPE_RIGHT = 2,
};

constexpr std::uint32_t D3DCURSOR_IMMEDIATE_UPDATE = 0x00000001u;

// Clear flags.
constexpr std::uint32_t D3DCLEAR_TARGET = 0x00000001u;
// The flags combine with OR, and a full clear is 1 | 2 | 4 = 7. Direct3D rejects a stencil clear
// when the depth format has no stencil, which hasStencil in the format table can tell beforehand.
constexpr std::uint32_t D3DCLEAR_ZBUFFER = 0x00000002u;
constexpr std::uint32_t D3DCLEAR_STENCIL = 0x00000004u;

// hDeviceWindow is the backend's window (an SDL window for the GL backend);
// the records never own it.
struct D3DPRESENT_PARAMETERS {
    // In windowed mode Direct3D takes a zero width or height to mean the client area of the
    // window. In fullscreen mode the size has to name a real display mode.
    std::uint32_t BackBufferWidth = 0;
    std::uint32_t BackBufferHeight = 0;
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
    std::uint32_t BackBufferCount = 0;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    std::uint32_t MultiSampleQuality = 0;
    // The cast to 0 leaves the field outside the enumerators, which start at 1, so whoever fills
    // the record has to choose a swap effect.
    D3DSWAPEFFECT SwapEffect = static_cast<D3DSWAPEFFECT>(0);
    void* hDeviceWindow = nullptr;
    // The flags are C++ bool here, where the Windows record uses a four-byte BOOL. The memory
    // layout therefore differs, and the record has to be translated field by field, not copied as
    // bytes.
    bool Windowed = false;
    // AutoDepthStencilFormat matters only when this is true. It is also the condition that the
    // autoDepthStencil argument of DefaultRenderState describes, which makes depth testing start
    // enabled.
    bool EnableAutoDepthStencil = false;
    D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    std::uint32_t Flags = 0;
    std::uint32_t FullScreen_RefreshRateInHz = 0;
    std::uint32_t PresentationInterval = 0;
};

struct D3DDISPLAYMODE {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t RefreshRate = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
};

constexpr std::uint32_t MAX_DEVICE_IDENTIFIER_STRING = 512;

// The fields add up to 4 + 2 + 2 + 8 = 16 bytes with no padding between them.
struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};
};

// Texts are always terminated. DriverVersion holds four 16-bit parts, the
// product in the highest and the build number in the lowest.
struct D3DADAPTER_IDENTIFIER9 {
    char Driver[MAX_DEVICE_IDENTIFIER_STRING] = {};
    char Description[MAX_DEVICE_IDENTIFIER_STRING] = {};
    char DeviceName[32] = {};
    std::uint64_t DriverVersion = 0;
    std::uint32_t VendorId = 0;
    std::uint32_t DeviceId = 0;
    std::uint32_t SubSysId = 0;
    std::uint32_t Revision = 0;
    GUID DeviceIdentifier;
    std::uint32_t WHQLLevel = 0;
};

// ---------------------------------------------------------------------------
// Capabilities

// Caps.
constexpr std::uint32_t D3DCAPS_READ_SCANLINE = 0x00020000u;
// Caps2.
constexpr std::uint32_t D3DCAPS2_FULLSCREENGAMMA = 0x00020000u;
// A capability bit has meaning only within its own word. 0x00020000 is READ_SCANLINE in Caps but
// FULLSCREENGAMMA in Caps2, so testing the wrong field compiles and gives a wrong answer.
constexpr std::uint32_t D3DCAPS2_CANCALIBRATEGAMMA = 0x00100000u;
constexpr std::uint32_t D3DCAPS2_CANMANAGERESOURCE = 0x10000000u;
constexpr std::uint32_t D3DCAPS2_DYNAMICTEXTURES = 0x20000000u;
constexpr std::uint32_t D3DCAPS2_CANAUTOGENMIPMAP = 0x40000000u;

// CursorCaps.
constexpr std::uint32_t D3DCURSORCAPS_COLOR = 0x00000001u;
constexpr std::uint32_t D3DCURSORCAPS_LOWRES = 0x00000002u;

// DevCaps.
constexpr std::uint32_t D3DDEVCAPS_EXECUTESYSTEMMEMORY = 0x00000010u;
constexpr std::uint32_t D3DDEVCAPS_EXECUTEVIDEOMEMORY = 0x00000020u;
constexpr std::uint32_t D3DDEVCAPS_TLVERTEXSYSTEMMEMORY = 0x00000040u;
constexpr std::uint32_t D3DDEVCAPS_TLVERTEXVIDEOMEMORY = 0x00000080u;
constexpr std::uint32_t D3DDEVCAPS_TEXTURESYSTEMMEMORY = 0x00000100u;
constexpr std::uint32_t D3DDEVCAPS_TEXTUREVIDEOMEMORY = 0x00000200u;
constexpr std::uint32_t D3DDEVCAPS_DRAWPRIMTLVERTEX = 0x00000400u;
constexpr std::uint32_t D3DDEVCAPS_CANRENDERAFTERFLIP = 0x00000800u;
constexpr std::uint32_t D3DDEVCAPS_TEXTURENONLOCALVIDMEM = 0x00001000u;
constexpr std::uint32_t D3DDEVCAPS_DRAWPRIMITIVES2 = 0x00002000u;
constexpr std::uint32_t D3DDEVCAPS_SEPARATETEXTUREMEMORIES = 0x00004000u;
constexpr std::uint32_t D3DDEVCAPS_DRAWPRIMITIVES2EX = 0x00008000u;
constexpr std::uint32_t D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000u;
constexpr std::uint32_t D3DDEVCAPS_CANBLTSYSTONONLOCAL = 0x00020000u;
constexpr std::uint32_t D3DDEVCAPS_HWRASTERIZATION = 0x00080000u;
constexpr std::uint32_t D3DDEVCAPS_PUREDEVICE = 0x00100000u;

// PrimitiveMiscCaps.
constexpr std::uint32_t D3DPMISCCAPS_MASKZ = 0x00000002u;
// The three cull bits follow the D3DCULL numbers: mode n is 0x10 << (n - 1), so D3DCULL_CCW, which
// is 3, maps to 0x40.
constexpr std::uint32_t D3DPMISCCAPS_CULLNONE = 0x00000010u;
constexpr std::uint32_t D3DPMISCCAPS_CULLCW = 0x00000020u;
constexpr std::uint32_t D3DPMISCCAPS_CULLCCW = 0x00000040u;
constexpr std::uint32_t D3DPMISCCAPS_COLORWRITEENABLE = 0x00000080u;
constexpr std::uint32_t D3DPMISCCAPS_BLENDOP = 0x00000800u;
constexpr std::uint32_t D3DPMISCCAPS_SEPARATEALPHABLEND = 0x00020000u;

// RasterCaps.
constexpr std::uint32_t D3DPRASTERCAPS_DITHER = 0x00000001u;
constexpr std::uint32_t D3DPRASTERCAPS_ZTEST = 0x00000010u;
constexpr std::uint32_t D3DPRASTERCAPS_FOGVERTEX = 0x00000080u;
constexpr std::uint32_t D3DPRASTERCAPS_FOGTABLE = 0x00000100u;
constexpr std::uint32_t D3DPRASTERCAPS_MIPMAPLODBIAS = 0x00002000u;
constexpr std::uint32_t D3DPRASTERCAPS_ZBUFFERLESSHSR = 0x00008000u;
constexpr std::uint32_t D3DPRASTERCAPS_FOGRANGE = 0x00010000u;
constexpr std::uint32_t D3DPRASTERCAPS_ANISOTROPY = 0x00020000u;
constexpr std::uint32_t D3DPRASTERCAPS_WBUFFER = 0x00040000u;
constexpr std::uint32_t D3DPRASTERCAPS_WFOG = 0x00100000u;
constexpr std::uint32_t D3DPRASTERCAPS_ZFOG = 0x00200000u;
constexpr std::uint32_t D3DPRASTERCAPS_COLORPERSPECTIVE = 0x00400000u;
constexpr std::uint32_t D3DPRASTERCAPS_SCISSORTEST = 0x01000000u;
constexpr std::uint32_t D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS = 0x02000000u;
constexpr std::uint32_t D3DPRASTERCAPS_DEPTHBIAS = 0x04000000u;
constexpr std::uint32_t D3DPRASTERCAPS_MULTISAMPLE_TOGGLE = 0x08000000u;

// ZCmpCaps and AlphaCmpCaps.
constexpr std::uint32_t D3DPCMPCAPS_NEVER = 0x00000001u;
// The bit for a comparison is 1 << (function - 1), using D3DCMPFUNC. LESSEQUAL is 4 and gives
// 0x08, and ALWAYS is 8 and gives 0x80, so support can be tested without a table.
constexpr std::uint32_t D3DPCMPCAPS_LESS = 0x00000002u;
constexpr std::uint32_t D3DPCMPCAPS_EQUAL = 0x00000004u;
constexpr std::uint32_t D3DPCMPCAPS_LESSEQUAL = 0x00000008u;
constexpr std::uint32_t D3DPCMPCAPS_GREATER = 0x00000010u;
constexpr std::uint32_t D3DPCMPCAPS_NOTEQUAL = 0x00000020u;
constexpr std::uint32_t D3DPCMPCAPS_GREATEREQUAL = 0x00000040u;
constexpr std::uint32_t D3DPCMPCAPS_ALWAYS = 0x00000080u;

// SrcBlendCaps and DestBlendCaps.
constexpr std::uint32_t D3DPBLENDCAPS_ZERO = 0x00000001u;
// Blend factors follow the same rule, 1 << (factor - 1): SRCALPHA is 5 and gives 0x10. It holds up
// to SRCALPHASAT, 11 and 0x400; the later factors have no bit declared here.
constexpr std::uint32_t D3DPBLENDCAPS_ONE = 0x00000002u;
constexpr std::uint32_t D3DPBLENDCAPS_SRCCOLOR = 0x00000004u;
constexpr std::uint32_t D3DPBLENDCAPS_INVSRCCOLOR = 0x00000008u;
constexpr std::uint32_t D3DPBLENDCAPS_SRCALPHA = 0x00000010u;
constexpr std::uint32_t D3DPBLENDCAPS_INVSRCALPHA = 0x00000020u;
constexpr std::uint32_t D3DPBLENDCAPS_DESTALPHA = 0x00000040u;
constexpr std::uint32_t D3DPBLENDCAPS_INVDESTALPHA = 0x00000080u;
constexpr std::uint32_t D3DPBLENDCAPS_DESTCOLOR = 0x00000100u;
constexpr std::uint32_t D3DPBLENDCAPS_INVDESTCOLOR = 0x00000200u;
constexpr std::uint32_t D3DPBLENDCAPS_SRCALPHASAT = 0x00000400u;

// ShadeCaps.
constexpr std::uint32_t D3DPSHADECAPS_COLORGOURAUDRGB = 0x00000008u;
constexpr std::uint32_t D3DPSHADECAPS_SPECULARGOURAUDRGB = 0x00000200u;
constexpr std::uint32_t D3DPSHADECAPS_ALPHAGOURAUDBLEND = 0x00004000u;
constexpr std::uint32_t D3DPSHADECAPS_FOGGOURAUD = 0x00080000u;

// TextureCaps.
constexpr std::uint32_t D3DPTEXTURECAPS_PERSPECTIVE = 0x00000001u;
// This bit states a restriction and not an ability: when set, texture sides must be powers of two.
// SQUAREONLY and the two other POW2 bits are restrictions as well, so a zeroed word does not mean
// the least capable device.
constexpr std::uint32_t D3DPTEXTURECAPS_POW2 = 0x00000002u;
constexpr std::uint32_t D3DPTEXTURECAPS_ALPHA = 0x00000004u;
constexpr std::uint32_t D3DPTEXTURECAPS_SQUAREONLY = 0x00000020u;
constexpr std::uint32_t D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE = 0x00000040u;
constexpr std::uint32_t D3DPTEXTURECAPS_ALPHAPALETTE = 0x00000080u;
// Has meaning together with D3DPTEXTURECAPS_POW2. Both set means other sizes are allowed under
// conditions, chiefly clamped addressing and no mipmaps; POW2 alone means they are not allowed.
constexpr std::uint32_t D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x00000100u;
constexpr std::uint32_t D3DPTEXTURECAPS_PROJECTED = 0x00000400u;
constexpr std::uint32_t D3DPTEXTURECAPS_CUBEMAP = 0x00000800u;
constexpr std::uint32_t D3DPTEXTURECAPS_VOLUMEMAP = 0x00002000u;
constexpr std::uint32_t D3DPTEXTURECAPS_MIPMAP = 0x00004000u;
constexpr std::uint32_t D3DPTEXTURECAPS_MIPVOLUMEMAP = 0x00008000u;
constexpr std::uint32_t D3DPTEXTURECAPS_MIPCUBEMAP = 0x00010000u;
constexpr std::uint32_t D3DPTEXTURECAPS_CUBEMAP_POW2 = 0x00020000u;
constexpr std::uint32_t D3DPTEXTURECAPS_VOLUMEMAP_POW2 = 0x00040000u;
constexpr std::uint32_t D3DPTEXTURECAPS_NOPROJECTEDBUMPENV = 0x00200000u;

// TextureFilterCaps, CubeTextureFilterCaps, VolumeTextureFilterCaps.
constexpr std::uint32_t D3DPTFILTERCAPS_MINFPOINT = 0x00000100u;
// Minification bits start at bit 8, mip bits at 16 and magnification bits at 24. Filter n sits n -
// 1 places above its start, but only up to ANISOTROPIC: PYRAMIDALQUAD is filter 6 and yet uses the
// fourth place.
constexpr std::uint32_t D3DPTFILTERCAPS_MINFLINEAR = 0x00000200u;
constexpr std::uint32_t D3DPTFILTERCAPS_MINFANISOTROPIC = 0x00000400u;
constexpr std::uint32_t D3DPTFILTERCAPS_MINFPYRAMIDALQUAD = 0x00000800u;
constexpr std::uint32_t D3DPTFILTERCAPS_MINFGAUSSIANQUAD = 0x00001000u;
constexpr std::uint32_t D3DPTFILTERCAPS_MIPFPOINT = 0x00010000u;
constexpr std::uint32_t D3DPTFILTERCAPS_MIPFLINEAR = 0x00020000u;
constexpr std::uint32_t D3DPTFILTERCAPS_MAGFPOINT = 0x01000000u;
constexpr std::uint32_t D3DPTFILTERCAPS_MAGFLINEAR = 0x02000000u;
constexpr std::uint32_t D3DPTFILTERCAPS_MAGFANISOTROPIC = 0x04000000u;
constexpr std::uint32_t D3DPTFILTERCAPS_MAGFPYRAMIDALQUAD = 0x08000000u;
constexpr std::uint32_t D3DPTFILTERCAPS_MAGFGAUSSIANQUAD = 0x10000000u;

// TextureAddressCaps.
constexpr std::uint32_t D3DPTADDRESSCAPS_WRAP = 0x00000001u;
constexpr std::uint32_t D3DPTADDRESSCAPS_MIRROR = 0x00000002u;
constexpr std::uint32_t D3DPTADDRESSCAPS_CLAMP = 0x00000004u;
constexpr std::uint32_t D3DPTADDRESSCAPS_BORDER = 0x00000008u;
// This bit sits between the modes and breaks their numbering. Modes 1 to 4 map to 1 << (mode - 1),
// but MIRRORONCE is mode 5 and has 0x20, because 0x10 is taken here.
constexpr std::uint32_t D3DPTADDRESSCAPS_INDEPENDENTUV = 0x00000010u;
constexpr std::uint32_t D3DPTADDRESSCAPS_MIRRORONCE = 0x00000020u;

// StencilCaps.
constexpr std::uint32_t D3DSTENCILCAPS_KEEP = 0x00000001u;
// Operation n of D3DSTENCILOP has the bit 1 << (n - 1), so DECR, 8, gives 0x80. TWOSIDED has no
// operation of that kind and describes separate handling of back faces.
constexpr std::uint32_t D3DSTENCILCAPS_ZERO = 0x00000002u;
constexpr std::uint32_t D3DSTENCILCAPS_REPLACE = 0x00000004u;
constexpr std::uint32_t D3DSTENCILCAPS_INCRSAT = 0x00000008u;
constexpr std::uint32_t D3DSTENCILCAPS_DECRSAT = 0x00000010u;
constexpr std::uint32_t D3DSTENCILCAPS_INVERT = 0x00000020u;
constexpr std::uint32_t D3DSTENCILCAPS_INCR = 0x00000040u;
constexpr std::uint32_t D3DSTENCILCAPS_DECR = 0x00000080u;
constexpr std::uint32_t D3DSTENCILCAPS_TWOSIDED = 0x00000100u;

// FVFCaps.
constexpr std::uint32_t D3DFVFCAPS_TEXCOORDCOUNTMASK = 0x0000FFFFu;
// The low 16 bits of FVFCaps hold a number, the count of coordinate sets, and only the bits above
// are flags. The count has to be masked out before it is compared.
constexpr std::uint32_t D3DFVFCAPS_DONOTSTRIPELEMENTS = 0x00080000u;
constexpr std::uint32_t D3DFVFCAPS_PSIZE = 0x00100000u;

// TextureOpCaps.
constexpr std::uint32_t D3DTEXOPCAPS_DISABLE = 0x00000001u;
// For a D3DTEXTUREOP value n the bit is 1 << (n - 1). MODULATE, 4, gives 0x08 and LERP, 26, gives
// 0x02000000; renumbering either list would break this match.
constexpr std::uint32_t D3DTEXOPCAPS_SELECTARG1 = 0x00000002u;
constexpr std::uint32_t D3DTEXOPCAPS_SELECTARG2 = 0x00000004u;
constexpr std::uint32_t D3DTEXOPCAPS_MODULATE = 0x00000008u;
constexpr std::uint32_t D3DTEXOPCAPS_MODULATE2X = 0x00000010u;
constexpr std::uint32_t D3DTEXOPCAPS_MODULATE4X = 0x00000020u;
constexpr std::uint32_t D3DTEXOPCAPS_ADD = 0x00000040u;
constexpr std::uint32_t D3DTEXOPCAPS_ADDSIGNED = 0x00000080u;
constexpr std::uint32_t D3DTEXOPCAPS_ADDSIGNED2X = 0x00000100u;
constexpr std::uint32_t D3DTEXOPCAPS_SUBTRACT = 0x00000200u;
constexpr std::uint32_t D3DTEXOPCAPS_ADDSMOOTH = 0x00000400u;
constexpr std::uint32_t D3DTEXOPCAPS_BLENDDIFFUSEALPHA = 0x00000800u;
constexpr std::uint32_t D3DTEXOPCAPS_BLENDTEXTUREALPHA = 0x00001000u;
constexpr std::uint32_t D3DTEXOPCAPS_BLENDFACTORALPHA = 0x00002000u;
constexpr std::uint32_t D3DTEXOPCAPS_BLENDTEXTUREALPHAPM = 0x00004000u;
constexpr std::uint32_t D3DTEXOPCAPS_BLENDCURRENTALPHA = 0x00008000u;
constexpr std::uint32_t D3DTEXOPCAPS_PREMODULATE = 0x00010000u;
constexpr std::uint32_t D3DTEXOPCAPS_MODULATEALPHA_ADDCOLOR = 0x00020000u;
constexpr std::uint32_t D3DTEXOPCAPS_MODULATECOLOR_ADDALPHA = 0x00040000u;
constexpr std::uint32_t D3DTEXOPCAPS_MODULATEINVALPHA_ADDCOLOR = 0x00080000u;
constexpr std::uint32_t D3DTEXOPCAPS_MODULATEINVCOLOR_ADDALPHA = 0x00100000u;
constexpr std::uint32_t D3DTEXOPCAPS_BUMPENVMAP = 0x00200000u;
constexpr std::uint32_t D3DTEXOPCAPS_BUMPENVMAPLUMINANCE = 0x00400000u;
constexpr std::uint32_t D3DTEXOPCAPS_DOTPRODUCT3 = 0x00800000u;
constexpr std::uint32_t D3DTEXOPCAPS_MULTIPLYADD = 0x01000000u;
constexpr std::uint32_t D3DTEXOPCAPS_LERP = 0x02000000u;

// VertexProcessingCaps.
constexpr std::uint32_t D3DVTXPCAPS_TEXGEN = 0x00000001u;
constexpr std::uint32_t D3DVTXPCAPS_MATERIALSOURCE7 = 0x00000002u;
constexpr std::uint32_t D3DVTXPCAPS_DIRECTIONALLIGHTS = 0x00000008u;
constexpr std::uint32_t D3DVTXPCAPS_POSITIONALLIGHTS = 0x00000010u;
constexpr std::uint32_t D3DVTXPCAPS_LOCALVIEWER = 0x00000020u;

// Packs the version under a marker for pixel shaders: (2, 0) gives 0xFFFF0200. Neither part is
// masked, so a minor above 255 would run into the major byte.
constexpr std::uint32_t D3DPS_VERSION(std::uint32_t major, std::uint32_t minor) {
    return 0xFFFF0000u | (major << 8) | minor;
}
// The marker 0xFFFE makes each vertex version smaller than any pixel version. Ordered comparisons
// such as >= therefore make sense only between versions of the same kind; (3, 0) gives 0xFFFE0300.
constexpr std::uint32_t D3DVS_VERSION(std::uint32_t major, std::uint32_t minor) {
    return 0xFFFE0000u | (major << 8) | minor;
}
// Drops the marker in the high word, so it serves vertex and pixel versions alike: 0xFFFE0300
// gives 3. A capability field left at 0 gives major 0.
constexpr std::uint32_t D3DSHADER_VERSION_MAJOR(std::uint32_t version) {
    return (version >> 8) & 0xFFu;
}
constexpr std::uint32_t D3DSHADER_VERSION_MINOR(std::uint32_t version) {
    return version & 0xFFu;
}

// The device description; the fields up to PixelShader1xMaxValue are the
// ones the client reads, the rest keep the record complete enough for reports.
struct D3DCAPS9 {
    // The enumeration has no zero value, so HAL is the explicit start. The numeric fields below
    // start at 0, so a record nobody filled reports zero limits and no optional features.
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    std::uint32_t AdapterOrdinal = 0;
    std::uint32_t Caps = 0;
    std::uint32_t Caps2 = 0;
    std::uint32_t Caps3 = 0;
    // Holds D3DPRESENT_INTERVAL bits; test the wanted interval with AND, except DEFAULT, which is
    // 0.
    std::uint32_t PresentationIntervals = 0;
    std::uint32_t CursorCaps = 0;
    std::uint32_t DevCaps = 0;
    std::uint32_t PrimitiveMiscCaps = 0;
    std::uint32_t RasterCaps = 0;
    // Uses the D3DPCMPCAPS bits, which also apply to AlphaCmpCaps; the two words are separate
    // because a device may support different comparisons for depth and for alpha.
    std::uint32_t ZCmpCaps = 0;
    std::uint32_t SrcBlendCaps = 0;
    std::uint32_t DestBlendCaps = 0;
    std::uint32_t AlphaCmpCaps = 0;
    std::uint32_t ShadeCaps = 0;
    std::uint32_t TextureCaps = 0;
    std::uint32_t TextureFilterCaps = 0;
    std::uint32_t CubeTextureFilterCaps = 0;
    std::uint32_t VolumeTextureFilterCaps = 0;
    std::uint32_t TextureAddressCaps = 0;
    std::uint32_t VolumeTextureAddressCaps = 0;
    std::uint32_t LineCaps = 0;
    std::uint32_t MaxTextureWidth = 0;
    std::uint32_t MaxTextureHeight = 0;
    std::uint32_t MaxVolumeExtent = 0;
    std::uint32_t MaxTextureRepeat = 0;
    std::uint32_t MaxTextureAspectRatio = 0;
    std::uint32_t MaxAnisotropy = 0;
    float MaxVertexW = 0.0f;
    float GuardBandLeft = 0.0f;
    float GuardBandTop = 0.0f;
    float GuardBandRight = 0.0f;
    float GuardBandBottom = 0.0f;
    float ExtentsAdjust = 0.0f;
    std::uint32_t StencilCaps = 0;
    std::uint32_t FVFCaps = 0;
    std::uint32_t TextureOpCaps = 0;
    // Counts blending stages, while the next field counts textures bound at the same time. The two
    // can differ, so a fixed-function effect has to fit within both limits.
    std::uint32_t MaxTextureBlendStages = 0;
    std::uint32_t MaxSimultaneousTextures = 0;
    std::uint32_t VertexProcessingCaps = 0;
    std::uint32_t MaxActiveLights = 0;
    std::uint32_t MaxUserClipPlanes = 0;
    std::uint32_t MaxVertexBlendMatrices = 0;
    std::uint32_t MaxVertexBlendMatrixIndex = 0;
    float MaxPointSize = 0.0f;
    std::uint32_t MaxPrimitiveCount = 0;
    std::uint32_t MaxVertexIndex = 0;
    std::uint32_t MaxStreams = 0;
    std::uint32_t MaxStreamStride = 0;
    // Compare with D3DVS_VERSION, and compare PixelShaderVersion with D3DPS_VERSION. Mixing the
    // two would compare the markers and not the versions.
    std::uint32_t VertexShaderVersion = 0;
    std::uint32_t MaxVertexShaderConst = 0;
    std::uint32_t PixelShaderVersion = 0;
    float PixelShader1xMaxValue = 0.0f;
    std::uint32_t DevCaps2 = 0;
    float MaxNpatchTessellationLevel = 0.0f;
    std::uint32_t MasterAdapterOrdinal = 0;
    std::uint32_t AdapterOrdinalInGroup = 0;
    std::uint32_t NumberOfAdaptersInGroup = 0;
    std::uint32_t DeclTypes = 0;
    std::uint32_t NumSimultaneousRTs = 0;
    std::uint32_t StretchRectFilterCaps = 0;
    std::uint32_t VertexTextureFilterCaps = 0;
    std::uint32_t MaxVShaderInstructionsExecuted = 0;
    std::uint32_t MaxPShaderInstructionsExecuted = 0;
    std::uint32_t MaxVertexShader30InstructionSlots = 0;
    std::uint32_t MaxPixelShader30InstructionSlots = 0;
};

// ---------------------------------------------------------------------------
// Resource descriptions and locks

struct D3DSURFACE_DESC {
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
    std::uint32_t Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    std::uint32_t MultiSampleQuality = 0;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
};

// Format and Type are preset because a vertex buffer has a single kind of content. Size is in
// bytes; FVF stays 0 when the buffer is not tied to a flexible vertex format, so the vertex count
// cannot always be derived from it.
struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format = D3DFMT_VERTEXDATA;
    D3DRESOURCETYPE Type = D3DRTYPE_VERTEXBUFFER;
    std::uint32_t Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    std::uint32_t Size = 0;
    std::uint32_t FVF = 0;
};

// Size is in bytes, so the number of indices depends on Format: 600 bytes hold 300 INDEX16 or 150
// INDEX32 entries.
struct D3DINDEXBUFFER_DESC {
    D3DFORMAT Format = D3DFMT_INDEX16;
    D3DRESOURCETYPE Type = D3DRTYPE_INDEXBUFFER;
    std::uint32_t Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    std::uint32_t Size = 0;
};

// Pitch is the distance in bytes between rows (of 4x4 blocks for DXT formats).
struct D3DLOCKED_RECT {
    // Signed, which is why ComputeSurfaceLayout refuses a pitch above 0x7FFFFFFF. Step by this
    // value and not by width times pixel size; in a DXT surface, pixel row 9 lies in block row 2,
    // at 2 * Pitch.
    std::int32_t Pitch = 0;
    // Points at memory that belongs to the locked resource: it is not to be freed, and it must not
    // be used after the unlock.
    void* pBits = nullptr;
};

// ---------------------------------------------------------------------------
// Render states

enum D3DRENDERSTATETYPE : std::uint32_t {
    // The numbering has gaps, so being below kRenderStateLimit does not make a number a state;
    // IsRenderState checks that. A new state needs an entry in the defaults table as well.
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    // FOGSTART, FOGEND and FOGDENSITY carry float bit patterns, unlike the integer states around
    // them, so set them through FloatBits.
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_WRAP0 = 128,
    D3DRS_WRAP1 = 129,
    D3DRS_WRAP2 = 130,
    D3DRS_WRAP3 = 131,
    D3DRS_WRAP4 = 132,
    D3DRS_WRAP5 = 133,
    D3DRS_WRAP6 = 134,
    D3DRS_WRAP7 = 135,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_FOGVERTEXMODE = 140,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_VERTEXBLEND = 151,
    D3DRS_CLIPPLANEENABLE = 152,
    D3DRS_POINTSIZE = 154,
    D3DRS_POINTSIZE_MIN = 155,
    D3DRS_POINTSPRITEENABLE = 156,
    D3DRS_POINTSCALEENABLE = 157,
    D3DRS_POINTSCALE_A = 158,
    D3DRS_POINTSCALE_B = 159,
    D3DRS_POINTSCALE_C = 160,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_MULTISAMPLEMASK = 162,
    D3DRS_PATCHEDGESTYLE = 163,
    D3DRS_DEBUGMONITORTOKEN = 165,
    D3DRS_POINTSIZE_MAX = 166,
    D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_TWEENFACTOR = 170,
    D3DRS_BLENDOP = 171,
    D3DRS_POSITIONDEGREE = 172,
    D3DRS_NORMALDEGREE = 173,
    D3DRS_SCISSORTESTENABLE = 174,
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_ANTIALIASEDLINEENABLE = 176,
    D3DRS_MINTESSELLATIONLEVEL = 178,
    D3DRS_MAXTESSELLATIONLEVEL = 179,
    D3DRS_ADAPTIVETESS_X = 180,
    D3DRS_ADAPTIVETESS_Y = 181,
    D3DRS_ADAPTIVETESS_Z = 182,
    D3DRS_ADAPTIVETESS_W = 183,
    D3DRS_ENABLEADAPTIVETESSELLATION = 184,
    D3DRS_TWOSIDEDSTENCILMODE = 185,
    D3DRS_CCW_STENCILFAIL = 186,
    D3DRS_CCW_STENCILZFAIL = 187,
    D3DRS_CCW_STENCILPASS = 188,
    D3DRS_CCW_STENCILFUNC = 189,
    D3DRS_COLORWRITEENABLE1 = 190,
    D3DRS_COLORWRITEENABLE2 = 191,
    D3DRS_COLORWRITEENABLE3 = 192,
    // Takes a packed D3DCOLOR; the default 0xFFFFFFFF is a factor of one in each channel. It has
    // an effect only when a blend uses BLENDFACTOR or INVBLENDFACTOR.
    D3DRS_BLENDFACTOR = 193,
    D3DRS_SRGBWRITEENABLE = 194,
    D3DRS_DEPTHBIAS = 195,
    // The wrap states come in two runs. Sets 0 to 7 are 128 + n, but sets 8 to 15 are 198 + (n -
    // 8), so 128 + n for set 8 would hit D3DRS_CLIPPING.
    D3DRS_WRAP8 = 198,
    D3DRS_WRAP9 = 199,
    D3DRS_WRAP10 = 200,
    D3DRS_WRAP11 = 201,
    D3DRS_WRAP12 = 202,
    D3DRS_WRAP13 = 203,
    D3DRS_WRAP14 = 204,
    D3DRS_WRAP15 = 205,
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
    D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208,
    // The highest state number, 209. Adding a larger one means raising kRenderStateLimit, because
    // the index of defaults writes at the state number.
    D3DRS_BLENDOPALPHA = 209,
};

// One past the highest render-state number; state tables are indexed by the number.
constexpr std::uint32_t kRenderStateLimit = 210;

// A third value exists besides off and on, so D3DRS_ZENABLE should not be reduced to a bool: USEW
// asks for a W buffer.
enum D3DZBUFFERTYPE : std::uint32_t {
    D3DZB_FALSE = 0,
    D3DZB_TRUE = 1,
    D3DZB_USEW = 2,
};

enum D3DFILLMODE : std::uint32_t {
    D3DFILL_POINT = 1,
    D3DFILL_WIREFRAME = 2,
    D3DFILL_SOLID = 3,
};

enum D3DSHADEMODE : std::uint32_t {
    D3DSHADE_FLAT = 1,
    D3DSHADE_GOURAUD = 2,
    D3DSHADE_PHONG = 3,
};

// The names say which winding is thrown away, not which is drawn. The default CCW removes
// counter-clockwise triangles, so clockwise ones count as front faces.
enum D3DCULL : std::uint32_t {
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
};

enum D3DBLEND : std::uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
    D3DBLEND_BOTHSRCALPHA = 12,
    D3DBLEND_BOTHINVSRCALPHA = 13,
    D3DBLEND_BLENDFACTOR = 14,
    D3DBLEND_INVBLENDFACTOR = 15,
};

enum D3DBLENDOP : std::uint32_t {
    D3DBLENDOP_ADD = 1,
    D3DBLENDOP_SUBTRACT = 2,
    D3DBLENDOP_REVSUBTRACT = 3,
    D3DBLENDOP_MIN = 4,
    D3DBLENDOP_MAX = 5,
};

enum D3DCMPFUNC : std::uint32_t {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};

// INCRSAT and DECRSAT stop at the ends of the stencil range, while INCR and DECR wrap around. With
// 8 bits, INCR turns 255 into 0 and INCRSAT leaves it at 255.
enum D3DSTENCILOP : std::uint32_t {
    D3DSTENCILOP_KEEP = 1,
    D3DSTENCILOP_ZERO = 2,
    D3DSTENCILOP_REPLACE = 3,
    D3DSTENCILOP_INCRSAT = 4,
    D3DSTENCILOP_DECRSAT = 5,
    D3DSTENCILOP_INVERT = 6,
    D3DSTENCILOP_INCR = 7,
    D3DSTENCILOP_DECR = 8,
};

enum D3DFOGMODE : std::uint32_t {
    D3DFOG_NONE = 0,
    D3DFOG_EXP = 1,
    D3DFOG_EXP2 = 2,
    D3DFOG_LINEAR = 3,
};

enum D3DMATERIALCOLORSOURCE : std::uint32_t {
    D3DMCS_MATERIAL = 0,
    D3DMCS_COLOR1 = 1,
    D3DMCS_COLOR2 = 2,
};

// The values are not a plain count. n weights blend n + 1 matrices, because the last weight is 1
// minus the sum of the others, and 0WEIGHTS needs its own value, 256, since 0 already means
// disabled.
enum D3DVERTEXBLENDFLAGS : std::uint32_t {
    D3DVBF_DISABLE = 0,
    D3DVBF_1WEIGHTS = 1,
    D3DVBF_2WEIGHTS = 2,
    D3DVBF_3WEIGHTS = 3,
    D3DVBF_TWEENING = 255,
    D3DVBF_0WEIGHTS = 256,
};

constexpr std::uint32_t D3DWRAP_U = 0x00000001u;
constexpr std::uint32_t D3DWRAP_V = 0x00000002u;
constexpr std::uint32_t D3DWRAP_W = 0x00000004u;

// The four bits together make 0x0F, the default of the colour-write states, so each channel is
// written until a mask removes it.
constexpr std::uint32_t D3DCOLORWRITEENABLE_RED = 0x00000001u;
constexpr std::uint32_t D3DCOLORWRITEENABLE_GREEN = 0x00000002u;
constexpr std::uint32_t D3DCOLORWRITEENABLE_BLUE = 0x00000004u;
constexpr std::uint32_t D3DCOLORWRITEENABLE_ALPHA = 0x00000008u;

// ---------------------------------------------------------------------------
// Texture stages and samplers

enum D3DTEXTURESTAGESTATETYPE : std::uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_BUMPENVMAT00 = 7,
    D3DTSS_BUMPENVMAT01 = 8,
    D3DTSS_BUMPENVMAT10 = 9,
    D3DTSS_BUMPENVMAT11 = 10,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_BUMPENVLSCALE = 22,
    D3DTSS_BUMPENVLOFFSET = 23,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    D3DTSS_COLORARG0 = 26,
    D3DTSS_ALPHAARG0 = 27,
    D3DTSS_RESULTARG = 28,
    D3DTSS_CONSTANT = 32,
};

// One past D3DTSS_CONSTANT, 32, so an array of this size can be indexed by state number. Slots at
// the unused numbers stay empty.
constexpr std::uint32_t kTextureStageStateLimit = 33;
constexpr std::uint32_t kMaxTextureStages = 8;

enum D3DSAMPLERSTATETYPE : std::uint32_t {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    D3DSAMP_MIPMAPLODBIAS = 8,
    D3DSAMP_MAXMIPLEVEL = 9,
    D3DSAMP_MAXANISOTROPY = 10,
    D3DSAMP_SRGBTEXTURE = 11,
    D3DSAMP_ELEMENTINDEX = 12,
    D3DSAMP_DMAPOFFSET = 13,
};

// One past D3DSAMP_DMAPOFFSET, 13. States start at 1, so slot 0 of an array indexed by them is
// unused.
constexpr std::uint32_t kSamplerStateLimit = 14;
// Pixel-shader samplers 0..15; the displacement-map and vertex-texture
// samplers have their own numbers.
constexpr std::uint32_t kMaxSamplers = 16;
// Must stay directly below D3DVERTEXTEXTURESAMPLER0: SamplerSlot treats 256 to 260 as one unbroken
// run and places it after the ordinary samplers.
constexpr std::uint32_t D3DDMAPSAMPLER = 256;
constexpr std::uint32_t D3DVERTEXTEXTURESAMPLER0 = 257;
constexpr std::uint32_t D3DVERTEXTEXTURESAMPLER3 = 260;

enum D3DTEXTUREOP : std::uint32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_ADDSIGNED2X = 9,
    D3DTOP_SUBTRACT = 10,
    D3DTOP_ADDSMOOTH = 11,
    D3DTOP_BLENDDIFFUSEALPHA = 12,
    D3DTOP_BLENDTEXTUREALPHA = 13,
    D3DTOP_BLENDFACTORALPHA = 14,
    D3DTOP_BLENDTEXTUREALPHAPM = 15,
    D3DTOP_BLENDCURRENTALPHA = 16,
    D3DTOP_PREMODULATE = 17,
    D3DTOP_MODULATEALPHA_ADDCOLOR = 18,
    D3DTOP_MODULATECOLOR_ADDALPHA = 19,
    D3DTOP_MODULATEINVALPHA_ADDCOLOR = 20,
    D3DTOP_MODULATEINVCOLOR_ADDALPHA = 21,
    D3DTOP_BUMPENVMAP = 22,
    D3DTOP_BUMPENVMAPLUMINANCE = 23,
    D3DTOP_DOTPRODUCT3 = 24,
    D3DTOP_MULTIPLYADD = 25,
    D3DTOP_LERP = 26,
};

// Texture arguments.
constexpr std::uint32_t D3DTA_SELECTMASK = 0x0000000Fu;
constexpr std::uint32_t D3DTA_DIFFUSE = 0x00000000u;
// The result of the previous stage. In stage 0, where there is none, Direct3D reads the diffuse
// colour, so the default MODULATE there multiplies texture by diffuse.
constexpr std::uint32_t D3DTA_CURRENT = 0x00000001u;
constexpr std::uint32_t D3DTA_TEXTURE = 0x00000002u;
constexpr std::uint32_t D3DTA_TFACTOR = 0x00000003u;
constexpr std::uint32_t D3DTA_SPECULAR = 0x00000004u;
constexpr std::uint32_t D3DTA_TEMP = 0x00000005u;
constexpr std::uint32_t D3DTA_CONSTANT = 0x00000006u;
// A modifier added to a selector, not a selector itself: COMPLEMENT | TEXTURE is 0x12. Apply
// D3DTA_SELECTMASK before comparing the source, since 0x12 & 0x0F gives back TEXTURE.
constexpr std::uint32_t D3DTA_COMPLEMENT = 0x00000010u;
constexpr std::uint32_t D3DTA_ALPHAREPLICATE = 0x00000020u;

// Texture-coordinate index flags (high word of D3DTSS_TEXCOORDINDEX).
constexpr std::uint32_t D3DTSS_TCI_PASSTHRU = 0x00000000u;
// The high word is a number and not a set of bits: the reflection vector is 3, which would also
// pass an AND test for 1 or 2. Mask the high word and compare it whole; the low word still names
// the coordinate set.
constexpr std::uint32_t D3DTSS_TCI_CAMERASPACENORMAL = 0x00010000u;
constexpr std::uint32_t D3DTSS_TCI_CAMERASPACEPOSITION = 0x00020000u;
constexpr std::uint32_t D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR = 0x00030000u;
constexpr std::uint32_t D3DTSS_TCI_SPHEREMAP = 0x00040000u;

enum D3DTEXTURETRANSFORMFLAGS : std::uint32_t {
    D3DTTFF_DISABLE = 0,
    D3DTTFF_COUNT1 = 1,
    D3DTTFF_COUNT2 = 2,
    D3DTTFF_COUNT3 = 3,
    D3DTTFF_COUNT4 = 4,
    // A flag to combine with a count, so COUNT3 with projection is 3 | 256 = 259. Remove it before
    // using the value as a number of coordinates.
    D3DTTFF_PROJECTED = 256,
};

enum D3DTEXTUREFILTERTYPE : std::uint32_t {
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
    // The numbering jumps from 3 to 6, so 4 and 5 name no filter here.
    D3DTEXF_PYRAMIDALQUAD = 6,
    D3DTEXF_GAUSSIANQUAD = 7,
};

enum D3DTEXTUREADDRESS : std::uint32_t {
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
    D3DTADDRESS_MIRRORONCE = 5,
};

// ---------------------------------------------------------------------------
// Transforms, lights and materials

enum D3DTRANSFORMSTATETYPE : std::uint32_t {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,
    D3DTS_TEXTURE1 = 17,
    D3DTS_TEXTURE2 = 18,
    D3DTS_TEXTURE3 = 19,
    D3DTS_TEXTURE4 = 20,
    D3DTS_TEXTURE5 = 21,
    D3DTS_TEXTURE6 = 22,
    D3DTS_TEXTURE7 = 23,
    D3DTS_WORLD = 256,
    D3DTS_WORLD1 = 257,
    D3DTS_WORLD2 = 258,
    D3DTS_WORLD3 = 259,
};

// World matrix 0 is 256, the same as D3DTS_WORLD, and matrix 255 is 511, the last that
// IsTransformState accepts. The fixed underlying type makes the cast valid for numbers without an
// enumerator.
constexpr D3DTRANSFORMSTATETYPE D3DTS_WORLDMATRIX(std::uint32_t index) {
    return static_cast<D3DTRANSFORMSTATETYPE>(index + 256);
}

enum D3DLIGHTTYPE : std::uint32_t {
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
};

// Specular comes before Ambient here, but D3DMATERIAL9 has them the other way round. Positional
// initialisers written for one record therefore swap the two colours in the other without a
// compile error.
struct D3DLIGHT9 {
    D3DLIGHTTYPE Type = D3DLIGHT_DIRECTIONAL;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;
    float Range = 0.0f;
    float Falloff = 0.0f;
    // In Direct3D the light is divided by Attenuation0 + Attenuation1 * d + Attenuation2 * d * d
    // at distance d. All three start at 0, so point and spot lights need at least one of them set.
    float Attenuation0 = 0.0f;
    float Attenuation1 = 0.0f;
    float Attenuation2 = 0.0f;
    // Theta is the inner cone and Phi the outer one, both full angles in radians. Theta must not
    // exceed Phi.
    float Theta = 0.0f;
    float Phi = 0.0f;
};

struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power = 0.0f;
};

// The default covers the full depth range 0 to 1 but has no area, so Width and Height must be
// filled before the viewport can show anything.
struct D3DVIEWPORT9 {
    std::uint32_t X = 0;
    std::uint32_t Y = 0;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    float MinZ = 0.0f;
    float MaxZ = 1.0f;
};

// ---------------------------------------------------------------------------
// Vertex formats and primitives

constexpr std::uint32_t D3DFVF_RESERVED0 = 0x001u;
// The position code is a number within these bits, not a set of flags: XYZB1, 0x006, contains the
// bits of both XYZ and XYZRHW. Mask first and compare the whole result.
constexpr std::uint32_t D3DFVF_POSITION_MASK = 0x400Eu;
constexpr std::uint32_t D3DFVF_XYZ = 0x002u;
constexpr std::uint32_t D3DFVF_XYZRHW = 0x004u;
constexpr std::uint32_t D3DFVF_XYZB1 = 0x006u;
constexpr std::uint32_t D3DFVF_XYZB2 = 0x008u;
constexpr std::uint32_t D3DFVF_XYZB3 = 0x00Au;
constexpr std::uint32_t D3DFVF_XYZB4 = 0x00Cu;
constexpr std::uint32_t D3DFVF_XYZB5 = 0x00Eu;
constexpr std::uint32_t D3DFVF_XYZW = 0x4002u;
constexpr std::uint32_t D3DFVF_NORMAL = 0x010u;
constexpr std::uint32_t D3DFVF_PSIZE = 0x020u;
constexpr std::uint32_t D3DFVF_DIFFUSE = 0x040u;
constexpr std::uint32_t D3DFVF_SPECULAR = 0x080u;
// Bits 8 to 11 hold the number of coordinate sets. TEX3 is 0x300, which is not the same as having
// TEX1 and TEX2 as separate features, so shift the masked value down to read it.
constexpr std::uint32_t D3DFVF_TEXCOUNT_MASK = 0xF00u;
constexpr std::uint32_t D3DFVF_TEXCOUNT_SHIFT = 8;
constexpr std::uint32_t D3DFVF_TEX0 = 0x000u;
constexpr std::uint32_t D3DFVF_TEX1 = 0x100u;
constexpr std::uint32_t D3DFVF_TEX2 = 0x200u;
constexpr std::uint32_t D3DFVF_TEX3 = 0x300u;
constexpr std::uint32_t D3DFVF_TEX4 = 0x400u;
constexpr std::uint32_t D3DFVF_TEX5 = 0x500u;
constexpr std::uint32_t D3DFVF_TEX6 = 0x600u;
constexpr std::uint32_t D3DFVF_TEX7 = 0x700u;
constexpr std::uint32_t D3DFVF_TEX8 = 0x800u;
// Says that the last blend value holds packed matrix indices in place of a float. It still takes
// four bytes, so FvfVertexSize can ignore this bit and D3DFVF_LASTBETA_D3DCOLOR.
constexpr std::uint32_t D3DFVF_LASTBETA_UBYTE4 = 0x1000u;
constexpr std::uint32_t D3DFVF_LASTBETA_D3DCOLOR = 0x8000u;
constexpr std::uint32_t D3DFVF_RESERVED2 = 0x6000u;

// Per-set texture-coordinate sizes (two bits per set from bit 16).
constexpr std::uint32_t D3DFVF_TEXTUREFORMAT1 = 3;
// Two floats have the code 0, so a set whose size bits were never written counts as an ordinary
// 8-byte pair. This is why plain D3DFVF_TEX1 needs no size flag.
constexpr std::uint32_t D3DFVF_TEXTUREFORMAT2 = 0;
constexpr std::uint32_t D3DFVF_TEXTUREFORMAT3 = 1;
constexpr std::uint32_t D3DFVF_TEXTUREFORMAT4 = 2;
// Set 0 gives 3 << 16 = 0x30000. The set must be below 8, since the shift would otherwise reach
// 32. The result is combined with OR into a format that also states the set count.
constexpr std::uint32_t D3DFVF_TEXCOORDSIZE1(std::uint32_t set) {
    return D3DFVF_TEXTUREFORMAT1 << (set * 2 + 16);
}
// The code for two floats is 0 and stays 0 at any shift, so the set number has no influence. It is
// kept so that calls look the same for each size.
constexpr std::uint32_t D3DFVF_TEXCOORDSIZE2(std::uint32_t /*set*/) {
    return D3DFVF_TEXTUREFORMAT2;
}
// Set 1 gives 1 << 18 = 0x40000, which makes that set 12 bytes long.
constexpr std::uint32_t D3DFVF_TEXCOORDSIZE3(std::uint32_t set) {
    return D3DFVF_TEXTUREFORMAT3 << (set * 2 + 16);
}
constexpr std::uint32_t D3DFVF_TEXCOORDSIZE4(std::uint32_t set) {
    return D3DFVF_TEXTUREFORMAT4 << (set * 2 + 16);
}

// FvfVertexSize gives 28 bytes for this code: 16 for the transformed position, 4 for the colour
// and 8 for one coordinate pair.
static_assert((D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1) == 0x144u, "screen vertices of the batchers");
// One float less in the position makes this vertex 12 + 4 + 8 = 24 bytes, so the two layouts
// cannot share a stride.
static_assert((D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1) == 0x142u, "world vertices of the batchers");
static_assert((D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1) == 0x152u, "landscape vertices");

// Draw calls count primitives, and the vertices needed depend on the kind: n triangles take 3n
// vertices as a list but n + 2 as a strip or fan, and n lines take 2n as a list and n + 1 as a
// strip.
enum D3DPRIMITIVETYPE : std::uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

}  // namespace platform
