import QtQuick 2.15

// Makes its graphical effect (shadow, glow, mask) only where the window's scene graph
// runs shaders. The software scene graph runs none and would not draw it, and a blur
// made there still opens an OpenGL context, which maps the CPU rasteriser (some 60 MiB
// and a dozen threads) for nothing. Nothing is made before the item is in a window.
Loader {
    active: GraphicsInfo.shaderType !== GraphicsInfo.UnknownShadingLanguage
}
