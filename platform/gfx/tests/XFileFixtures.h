#pragma once

// Small .x texts for the reader and mesh tests, written in the styles
// different modelling tools use.

#include <string_view>

namespace platform::testing {

// Our own style: templates declared, one frame moved 10 along x holding a
// unit quad (one polygon of four corners) with normals, texture coordinates
// and two materials, the second textured; the material list names only the
// first face, so the rest repeat its index.
inline constexpr std::string_view kQuadInFrame = R"(xof 0302txt 0032
template Vector {
 <3D82AB5E-62DA-11cf-AB39-0020AF71E433>
 FLOAT x;
 FLOAT y;
 FLOAT z;
}

template FrameTransformMatrix {
 <F6F23F41-7686-11cf-8F52-0040333594A3>
 Matrix4x4 frameMatrix;
}

Frame Plate {
  FrameTransformMatrix {
    1.0, 0.0, 0.0, 0.0,
    0.0, 1.0, 0.0, 0.0,
    0.0, 0.0, 1.0, 0.0,
    10.0, 0.0, 0.0, 1.0;;
  }
  Mesh PlateMesh {
    4;
    0.0; 0.0; 0.0;,
    1.0; 0.0; 0.0;,
    1.0; 1.0; 0.0;,
    0.0; 1.0; 0.0;;
    1;
    4; 0, 1, 2, 3;;
    MeshNormals {
      1;
      0.0; 0.0; -1.0;;
      1;
      4; 0, 0, 0, 0;;
    }
    MeshTextureCoords {
      4;
      0.0; 1.0;,
      1.0; 1.0;,
      1.0; 0.0;,
      0.0; 0.0;;
    }
    MeshMaterialList {
      2;
      1;
      1;;
      Material Plain {
        0.5; 0.5; 0.5; 1.0;;
        10.0;
        0.1; 0.1; 0.1;;
        0.0; 0.0; 0.0;;
      }
      Material Bricks {
        1.0; 1.0; 1.0; 1.0;;
        20.0;
        0.2; 0.2; 0.2;;
        0.0; 0.0; 0.0;;
        TextureFilename {
          "wall.jpg";
        }
      }
    }
  }
}
)";

// A cube of one exporter: "0303txt 0064", '#' and '//' comments, arrays
// closed with ";;" and elements joined by ",", top-level materials taken by
// name and by GUID reference, normals per face (so the eight corners split
// into 24 vertices), a frame nested in a frame.
inline constexpr std::string_view kCubeExporterA = R"(xof 0303txt 0064
# written by a modelling tool
// materials first, referenced below
Material Red <11111111-2222-3333-4444-555555555555> {
 1.000000;0.000000;0.000000;1.000000;;
 8.000000;
 0.000000;0.000000;0.000000;;
 0.000000;0.000000;0.000000;;
}
Material Blue {
 0.000000;0.000000;1.000000;1.000000;;
 8.000000;
 0.000000;0.000000;0.000000;;
 0.000000;0.000000;0.000000;;
 TextureFilename { "blue.jpg"; }
}
Frame Root {
 FrameTransformMatrix {
  1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000;;
 }
 Frame Box {
  FrameTransformMatrix {
   2.000000,0.000000,0.000000,0.000000,0.000000,2.000000,0.000000,0.000000,0.000000,0.000000,2.000000,0.000000,0.000000,0.000000,5.000000,1.000000;;
  }
  Mesh {
   8;
   -1.000000;-1.000000;-1.000000;,
   1.000000;-1.000000;-1.000000;,
   1.000000;1.000000;-1.000000;,
   -1.000000;1.000000;-1.000000;,
   -1.000000;-1.000000;1.000000;,
   1.000000;-1.000000;1.000000;,
   1.000000;1.000000;1.000000;,
   -1.000000;1.000000;1.000000;;
   6;
   4;0,3,2,1;,
   4;4,5,6,7;,
   4;0,1,5,4;,
   4;2,3,7,6;,
   4;0,4,7,3;,
   4;1,2,6,5;;
   MeshNormals {
    6;
    0.000000;0.000000;-1.000000;,
    0.000000;0.000000;1.000000;,
    0.000000;-1.000000;0.000000;,
    0.000000;1.000000;0.000000;,
    -1.000000;0.000000;0.000000;,
    1.000000;0.000000;0.000000;;
    6;
    4;0,0,0,0;,
    4;1,1,1,1;,
    4;2,2,2,2;,
    4;3,3,3,3;,
    4;4,4,4,4;,
    4;5,5,5,5;;
   }
   MeshMaterialList {
    2;
    6;
    0,0,0,1,1,1;;
    { <11111111-2222-3333-4444-555555555555> }
    { Blue }
   }
  }
 }
}
)";

// The same cube as another exporter writes it: no templates, every value on
// its own line, arrays closed with ",;" or a lone ";", triangles instead of
// quads, inline material objects, a trailing unknown object of its own.
inline constexpr std::string_view kTriangleExporterB = R"(xof 0302txt 0032
Mesh Wedge {
  4;
  0.0;0.0;0.0;,
  1.0;0.0;0.0;,
  0.0;1.0;0.0;,
  0.0;0.0;1.0;;
  4;
  3;0,2,1;,
  3;0,1,3;,
  3;0,3,2;,
  3;1,2,3;;
  MeshMaterialList {
    1;
    4;
    0,
    0,
    0,
    0;
    Material {
      0.8;0.8;0.8;1.0;;
      0.0;
      0.0;0.0;0.0;;
      0.0;0.0;0.0;;
    }
  }
  VendorExtras {
    "made by hand";
    42;
  }
}
)";

// A skinned, animated figure: two bones ("Hip" at the origin, "Knee" 1 up
// the y axis, turned 90 degrees about z), a strip of four vertices, the
// lower two on Hip and the upper two on Knee, and one set "Walk" that keys
// both frames at their bind pose, one set "Bend" that turns the knee, at
// 30 ticks per second.
inline constexpr std::string_view kSkinnedFigure = R"(xof 0303txt 0032
AnimTicksPerSecond {
 30;
}
Frame Hip {
 FrameTransformMatrix {
  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;
 }
 Frame Knee {
  FrameTransformMatrix {
   0.0,1.0,0.0,0.0,-1.0,0.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,1.0,0.0,1.0;;
  }
 }
 Mesh Leg {
  4;
  0.0;0.0;0.0;,
  1.0;0.0;0.0;,
  0.0;2.0;0.0;,
  1.0;2.0;0.0;;
  2;
  3;0,2,1;,
  3;1,2,3;;
  MeshNormals {
   1;
   0.0;0.0;-1.0;;
   2;
   3;0,0,0;,
   3;0,0,0;;
  }
  MeshMaterialList {
   1;
   2;
   0,0;;
   Material {
    1.0;1.0;1.0;1.0;;
    0.0;
    0.0;0.0;0.0;;
    0.0;0.0;0.0;;
    TextureFilename { "skin.png"; }
   }
  }
  XSkinMeshHeader {
   1;
   2;
   2;
  }
  SkinWeights {
   "Hip";
   2;
   0,1;
   1.0,1.0;
   1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;
  }
  SkinWeights {
   "Knee";
   2;
   2,3;
   1.0,1.0;
   0.0,-1.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,0.0,1.0,0.0,-1.0,0.0,0.0,1.0;;
  }
 }
}
AnimationSet Walk {
 Animation {
  { Hip }
  AnimationKey {
   4;
   2;
   0;16;1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;,
   30;16;1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;;
  }
 }
 Animation {
  { Knee }
  AnimationKey {
   0;
   2;
   0;4;0.707107,0.0,0.0,0.707107;;,
   30;4;0.707107,0.0,0.0,0.707107;;;
  }
  AnimationKey {
   1;
   2;
   0;3;1.0,1.0,1.0;;,
   30;3;1.0,1.0,1.0;;;
  }
  AnimationKey {
   2;
   2;
   0;3;0.0,1.0,0.0;;,
   30;3;0.0,1.0,0.0;;;
  }
 }
}
AnimationSet Bend {
 Animation {
  { Knee }
  AnimationKey {
   0;
   2;
   0;4;1.0,0.0,0.0,0.0;;,
   60;4;0.0,0.0,0.0,1.0;;;
  }
  AnimationKey {
   2;
   2;
   0;3;0.0,1.0,0.0;;,
   60;3;0.0,1.0,0.0;;;
  }
 }
}
)";

}  // namespace platform::testing
