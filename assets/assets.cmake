# Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
# Assets built from sources in the repository: the tile pictures, drawn as text under
# assets/tiles, become the data block of dw1tiles.dw compiled into the library.
add_executable(tiles_gen ${CMAKE_SOURCE_DIR}/tools/tiles_gen.cpp)
target_compile_options(tiles_gen PRIVATE ${QUARVEL_WARNINGS})
set(QUARVEL_TILE_SOURCES ${CMAKE_SOURCE_DIR}/assets/tiles/town.txt
                         ${CMAKE_SOURCE_DIR}/assets/tiles/overworld.txt)
add_custom_command(
  OUTPUT ${GENERATED_DIR}/tile_pictures_data.cpp
  COMMAND tiles_gen ${QUARVEL_TILE_SOURCES} ${GENERATED_DIR}/tile_pictures_data.cpp
  DEPENDS tiles_gen ${QUARVEL_TILE_SOURCES}
  COMMENT "Converting the tile pictures")
set(QUARVEL_ASSET_SOURCES ${GENERATED_DIR}/tile_pictures_data.cpp)
