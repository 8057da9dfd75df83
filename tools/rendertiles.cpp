// Renders the tiles that the main menu shows into a C++ source file, built
// into the program so that a start need not render them:
//
//   render-tiles ASSETS-FOLDER OUTPUT.cpp
//
// They are rendered by the same routine, from the same SVG files, as the
// program renders any other picture, so they are the same pixels.
#include "render/svgpicture.h"

#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <QTextStream>

#include <cstdio>

namespace {

struct TileSource {
    const char* tile; // the Tile enumerator
    const char* file; // the picture's file name without ".svg"
};

constexpr TileSource MenuTiles[] = {
    {"PathRight", "path_right"},
    {"PathLeft", "path_left"},
    {"GameGreen", "game_green"},
    {"GameCyan", "game_cyan"},
};
constexpr int Size = 150;

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render-tiles ASSETS-FOLDER OUTPUT.cpp\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "render-tiles: cannot write %s\n", argv[2]);
        return 1;
    }
    QTextStream s(&out);
    s << "// Made by render-tiles from the SVG pictures when the program is built.\n"
         "#include \"render/prerenderedtiles.h\"\n\nnamespace {\n";
    for (const TileSource& t : MenuTiles) {
        const QString file = folder + QLatin1Char('/') + QLatin1String(t.file) + ".svg";
        if (!QFile::exists(file)) {
            std::fprintf(stderr, "render-tiles: %s does not exist\n", qPrintable(file));
            return 1;
        }
        const QImage img = RenderSvg(file, Size, Size, 1.0);
        s << "const std::uint32_t " << t.tile << Size << "[] = {";
        for (int y = 0; y < Size; ++y) {
            const auto* line = reinterpret_cast<const quint32*>(img.constScanLine(y));
            for (int x = 0; x < Size; ++x)
                s << ((x % 8) == 0 ? "\n    " : " ") << "0x" << Qt::hex << line[x] << "u,";
        }
        s << Qt::dec << "\n};\n";
    }
    s << "} // namespace\n\nconst std::uint32_t* FindPreRenderedTile(Tile tile, int size) {\n"
         "    if (size != "
      << Size << ")\n        return nullptr;\n    switch (tile) {\n";
    for (const TileSource& t : MenuTiles)
        s << "    case Tile::" << t.tile << ":\n        return " << t.tile << Size << ";\n";
    s << "    }\n    return nullptr;\n}\n";
    s.flush();
    if (s.status() != QTextStream::Ok || !out.commit()) {
        std::fprintf(stderr, "render-tiles: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
