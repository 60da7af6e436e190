// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Whole maps drawn into rasters of their own size, with no screen: the same pixels the editors
// show, and pictures that do not fit counted rather than drawn past the raster.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "draw/map_drawing.hpp"
#include "rom/shared_buffers.hpp"
#include "support/test_session.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/overworld_view.hpp"
#include "ui/tile_pictures.hpp"

namespace quarvel::ui {
namespace {

using rom::MapKind;

// Distinct cells, roofs on some cells and markers of every look (plain, left and right letters),
// over the built-in tile pictures.
void fillMap(rom::SharedBuffers& b, int width, int height) {
  rom::storeTileData(TilePictureData, b.TileSheet);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      b.TileGrid.at(x, y) = static_cast<std::int16_t>((x * 7 + y * 3) % 16);
      if (b.RoofLayer.contains(x, y))
        b.RoofLayer.at(x, y) = static_cast<std::int16_t>((x + y) % 16);
      const int marker = (x * 5 + y) % 23 == 0 ? 4 : (x + 2 * y) % 31 == 0 ? 65 + x % 40 : 0;
      b.SpecialsLayer.at(x, y) = static_cast<std::int16_t>(marker == 0 && x == y ? 140 : marker);
    }
  }
}

struct MapCase {
  std::string name;
  rom::MapKind kind;
  int width;
  int height;
};

class MapPicture : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapPicture, IsWhatTheEditorsDrawOnTheScreen) {
  const MapCase& c = GetParam();
  auto buffers = std::make_unique<rom::SharedBuffers>();
  fillMap(*buffers, c.width, c.height);
  const int cell = draw::cellSizePx(c.kind);
  draw::RasterBuffer picture(c.width * cell, c.height * cell);
  EXPECT_EQ(draw::drawMap(picture.raster(), *buffers, c.kind, c.width, c.height), 0);
  // A blank picture would match a blank screen.
  EXPECT_GT(
      std::count_if(picture.pixels.begin(), picture.pixels.end(), [](auto v) { return v != 0; }),
      static_cast<std::ptrdiff_t>(picture.pixels.size() / 2));

  testing::Session session;
  platform::Platform& p = session.p();
  ui::Session& s = session.s();
  static_cast<rom::SharedBuffers&>(s) = *buffers;
  platform::setScreenMode(session.platform->screen, platform::ScreenMode::Picture);
  s.editor.mapKind = c.kind;
  ASSERT_EQ(session.run([&] {
    if (c.kind == rom::MapKind::Overworld) {
      ui::drawOverworldView(p, s);
    } else {
      drawMapView(p, s, c.width - 1, c.height - 1);
    }
  }),
            testing::ReturnedNormally);

  int differing = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) differing += picture.at(x, y) != session.pixel(x, y);
  }
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, MapPicture,
    ::testing::Values(MapCase{"RoofedTown30x30", rom::MapKind::RoofedTown, 30, 30},
                      MapCase{"Town10x10", rom::MapKind::Town, 10, 10},
                      MapCase{"Shrine10x10", rom::MapKind::Shrine, 10, 10},
                      MapCase{"Cave6x30", rom::MapKind::Cave, 6, 30},
                      MapCase{"Overworld120x120", rom::MapKind::Overworld, 120, 120}),
    [](const ::testing::TestParamInfo<MapCase>& p) { return p.param.name; });

TEST(MapPictureRefusals, PicturesThatDoNotFitAreCountedAndLeaveTheRasterAlone) {
  struct Case {
    std::string name;
    rom::MapKind kind;
    int rasterWidth;
    int rasterHeight;
    int expectedFailures;
  };
  // A 10x10 town of picture 0 on 16-pixel cells, or a 120x120 overworld on 4-pixel cells.
  const Case cases[] = {
      {"the whole town fits", rom::MapKind::Town, 160, 160, 0},
      {"six columns and rows fit in 100x100", rom::MapKind::Town, 100, 100, 100 - 36},
      {"one pixel short on the right", rom::MapKind::Town, 159, 160, 10},
      {"nothing fits in 15x15", rom::MapKind::Town, 15, 15, 100},
      {"the overworld in half its height", rom::MapKind::Overworld, 480, 240, 60 * 120},
  };
  for (const Case& c : cases) {
    auto buffers = std::make_unique<rom::SharedBuffers>();
    rom::storeTileData(TilePictureData, buffers->TileSheet);
    const int size = c.kind == rom::MapKind::Overworld ? 120 : 10;
    // A canary row below the raster's pixels shows any write past its end.
    constexpr std::uint8_t Canary = 0xEE;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.rasterWidth * (c.rasterHeight + 1)),
                                     Canary);
    const draw::Raster raster{std::span<std::uint8_t>(pixels).first(
                                  static_cast<std::size_t>(c.rasterWidth * c.rasterHeight)),
                              c.rasterWidth, c.rasterHeight};
    EXPECT_EQ(draw::drawMap(raster, *buffers, c.kind, size, size), c.expectedFailures) << c.name;
    for (int x = 0; x < c.rasterWidth; ++x) {
      ASSERT_EQ(pixels[static_cast<std::size_t>(c.rasterWidth * c.rasterHeight + x)], Canary)
          << c.name << ", x = " << x;
    }
  }
}

TEST(MapPictureRefusals, PicturesMissingFromTheSheetAreCounted) {
  auto buffers = std::make_unique<rom::SharedBuffers>();
  rom::storeTileData(TilePictureData, buffers->TileSheet);
  // TownPicture 3 claims more rows than the sheet holds after it.
  buffers->TileSheet[rom::townPictureWord(3) + 1] = 0x7FFF;
  for (int x = 0; x < 4; ++x) buffers->TileGrid.at(x, 0) = static_cast<std::int16_t>(x + 2);
  draw::RasterBuffer picture(64, 16);
  EXPECT_EQ(draw::drawMap(picture.raster(), *buffers, rom::MapKind::Town, 4, 1), 1);
}

}  // namespace
}  // namespace quarvel::ui
