// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Reading Tiled's TMX (pugixml) and JSON (nlohmann::json, without exceptions): the map's size,
// properties, tilesets' first gids and names, tile layers and the object groups' objects.
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "app/verbs/tiled_layer_data.hpp"
#include "app/verbs/tiled_map.hpp"

namespace quarvel::app {
namespace {

// Far above the largest map here (120 cells a side), and small enough that no file can make the
// reader allocate much.
constexpr int MaxMapSideCells = 1024;
// A tile side of 1 to this many pixels passes sizeError; the lower bound matters too, since
// objectCell later divides by the tile size.
constexpr int MaxTileSidePx = 1024;

// Pairs an empty map with the reason. The readers here report success as a map with an empty
// reason, so a failure needs text in it.
TiledMapResult failure(std::string reason) {
  return {{}, std::move(reason)};
}

// An empty string means the sizes are usable. Each reader calls this before its first cellCount,
// so that no layer is measured against a zero, negative or huge map.
std::string sizeError(const TiledMap& map) {
  if (map.width < 1 || map.height < 1 || map.width > MaxMapSideCells ||
      map.height > MaxMapSideCells) {
    return "the map's size " + std::to_string(map.width) + "x" + std::to_string(map.height) +
           " is not usable";
  }
  if (map.tileWidth < 1 || map.tileHeight < 1 || map.tileWidth > MaxTileSidePx ||
      map.tileHeight > MaxTileSidePx) {
    return "the map's tile size is not usable";
  }
  return {};
}

// Both sides are widened before they are multiplied. A negative side would turn into an enormous
// count, so sizeError has to pass first; after it the product is at most 1024 * 1024 = 1048576.
std::size_t cellCount(const TiledMap& map) {
  return static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
}

// --- TMX ---

void readXmlProperties(const pugi::xml_node& owner, std::vector<TiledProperty>& properties) {
  // An owner without a properties element gives a null node, which has no children, so the loop
  // simply does not run.
  for (const pugi::xml_node& p : owner.child("properties").children("property")) {
    TiledProperty property;
    property.name = p.attribute("name").as_string();
    // TMX leaves the type out for plain strings, and writeXmlProperties does the same, so a
    // missing type reads as "string".
    property.type = p.attribute("type").as_string("string");
    // A string with line breaks is held as the element's text.
    property.value = p.attribute("value") ? p.attribute("value").as_string() : p.text().as_string();
    properties.push_back(std::move(property));
  }
}

// Returns an empty string on success. The gids are moved into the layer only at the end, so a
// layer that fails keeps only its name, which the messages use.
std::string readXmlLayer(const pugi::xml_node& node, const TiledMap& map, TiledLayer& layer) {
  layer.name = node.attribute("name").as_string();
  // A missing width or height reads as 0, which never equals the map's sides because sizeError has
  // already required at least 1.
  if (node.attribute("width").as_int() != map.width ||
      node.attribute("height").as_int() != map.height) {
    return "layer " + layer.name + " is not the map's size";
  }
  const pugi::xml_node data = node.child("data");
  if (!data) return "layer " + layer.name + " has no data";
  // An infinite map splits its data into chunks placed at their own offsets, which cannot be read
  // as one row-by-row list of cells.
  if (data.child("chunk")) return "layer " + layer.name + " is infinite; the map must be fixed";
  const std::string encoding = data.attribute("encoding").as_string();
  const std::string compression = data.attribute("compression").as_string();
  LayerData decoded;
  if (encoding == "csv") {
    decoded = decodeCsvGids(data.text().as_string(), cellCount(map));
  } else if (encoding == "base64") {
    decoded = decodeBase64Gids(data.text().as_string(), compression, cellCount(map));
  } else if (encoding.empty()) {
    // Data without an encoding holds one tile element a cell, and a tile without a gid counts as
    // 0. One tile too many adds an extra entry and stops: on a 2x2 map the fifth tile brings the
    // list to 5, which fails the count check below without reading the rest.
    for (const pugi::xml_node& tile : data.children("tile")) {
      if (decoded.gids.size() == cellCount(map)) {
        decoded.gids.push_back(0);
        break;
      }
      decoded.gids.push_back(tile.attribute("gid").as_uint());
    }
    if (decoded.gids.size() != cellCount(map)) {
      decoded.error = "layer data does not hold one tile a cell";
    }
  } else {
    decoded.error = "layer data encoded as " + encoding + " cannot be read";
  }
  // All the encodings above report through decoded.error, so the layer's name is put before the
  // reason in one place.
  if (!decoded.error.empty()) return "layer " + layer.name + ": " + decoded.error;
  layer.gids = std::move(decoded.gids);
  return {};
}

// --- JSON ---

using Json = nlohmann::json;

// A missing key, a value that is not an integer (3.0 included) and anything beyond 1024000 either
// way read as 0. The range is checked as long long before narrowing, so a width of 5000000000
// becomes 0 and is refused by sizeError instead of being cut down to some other number.
int jsonInt(const Json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return 0;
  const auto value = it->get<long long>();
  return value < -MaxMapSideCells * 1000 || value > MaxMapSideCells * 1000
             ? 0
             : static_cast<int>(value);
}

// Accepts integers as well as fractions, since a JSON writer may give an object's position as 16
// or as 16.5.
double jsonNumber(const Json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::string jsonString(const Json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// Brings every value to text, the form TMX properties already have, so that the typed lookups
// below work alike for both formats. Entries that are not objects are passed over.
void readJsonProperties(const Json& owner, std::vector<TiledProperty>& properties) {
  const auto list = owner.find("properties");
  if (list == owner.end() || !list->is_array()) return;
  for (const Json& p : *list) {
    if (!p.is_object()) continue;
    TiledProperty property{jsonString(p, "name"), jsonString(p, "type"), {}};
    if (property.type.empty()) property.type = "string";
    const auto value = p.find("value");
    // A property without a value is still kept, with its value left empty.
    if (value == p.end()) {
    } else if (value->is_string()) {
      property.value = value->get<std::string>();
    } else if (value->is_number_integer()) {
      property.value = std::to_string(value->get<long long>());
    } else {
      // Booleans come out as true or false, just the words boolProperty looks for; fractions,
      // lists and objects keep their JSON text.
      property.value = value->dump();
    }
    properties.push_back(std::move(property));
  }
}

// The JSON counterpart of readXmlLayer, with the same contract: an empty string on success, and
// gids stored only once the whole layer has been read.
std::string readJsonLayer(const Json& node, const TiledMap& map, TiledLayer& layer) {
  layer.name = jsonString(node, "name");
  if (node.contains("chunks")) return "layer " + layer.name + " is infinite; the map must be fixed";
  if (jsonInt(node, "width") != map.width || jsonInt(node, "height") != map.height) {
    return "layer " + layer.name + " is not the map's size";
  }
  const auto data = node.find("data");
  LayerData decoded;
  if (data == node.end()) {
    decoded.error = "no data";
  } else if (data->is_string()) {
    // Text data has to name its encoding. A list of numbers needs none and is handled in the next
    // branch.
    if (jsonString(node, "encoding") != "base64") {
      decoded.error = "layer data as text must be base64";
    } else {
      decoded = decodeBase64Gids(data->get<std::string>(), jsonString(node, "compression"),
                                 cellCount(map));
    }
  } else if (data->is_array() && data->size() == cellCount(map)) {
    for (const Json& gid : *data) {
      // The parser stores non-negative integers as unsigned, so this turns away negatives,
      // fractions and text, and anything that does not fit in 32 bits. The type is tested first
      // because the get that follows relies on it.
      if (!gid.is_number_unsigned() || gid.get<std::uint64_t>() > 0xFFFFFFFFu) {
        decoded.error = "layer data is not a list of tile numbers";
        break;
      }
      decoded.gids.push_back(static_cast<std::uint32_t>(gid.get<std::uint64_t>()));
    }
  } else {
    decoded.error = "layer data does not hold one tile a cell";
  }
  if (!decoded.error.empty()) return "layer " + layer.name + ": " + decoded.error;
  layer.gids = std::move(decoded.gids);
  return {};
}

}  // namespace

// The size is settled before any layer is read, as each layer is checked against it. After that
// the map's children are taken in file order, and the first layer that cannot be read fails the
// whole map. Child elements of other kinds are passed over.
TiledMapResult readTmx(std::span<const std::uint8_t> bytes) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
  if (!parsed) return failure(std::string("not a TMX file: ") + parsed.description());
  const pugi::xml_node root = doc.child("map");
  if (!root) return failure("not a TMX file: it has no map element");
  TiledMap map;
  map.width = root.attribute("width").as_int();
  map.height = root.attribute("height").as_int();
  map.tileWidth = root.attribute("tilewidth").as_int();
  map.tileHeight = root.attribute("tileheight").as_int();
  if (root.attribute("infinite").as_int() != 0)
    return failure("the map is infinite; it must be fixed");
  if (std::string error = sizeError(map); !error.empty()) return failure(error);
  readXmlProperties(root, map.properties);
  for (const pugi::xml_node& node : root.children()) {
    const std::string_view kind = node.name();
    if (kind == "tileset") {
      TiledTileset tileset;
      // A tileset kept in its own file leaves only its first gid and source in the map, so its
      // name is then empty and its tile count 0.
      tileset.firstGid = node.attribute("firstgid").as_int();
      tileset.name = node.attribute("name").as_string();
      tileset.tileCount = node.attribute("tilecount").as_int();
      map.tilesets.push_back(std::move(tileset));
    } else if (kind == "layer") {
      TiledLayer layer;
      if (std::string error = readXmlLayer(node, map, layer); !error.empty()) return failure(error);
      map.layers.push_back(std::move(layer));
    } else if (kind == "objectgroup") {
      // The group is filled in place. The reference stays good because no other group is added
      // until this one's objects are done.
      TiledObjectGroup& group = map.objectGroups.emplace_back();
      group.name = node.attribute("name").as_string();
      for (const pugi::xml_node& o : node.children("object")) {
        TiledObject object;
        object.id = o.attribute("id").as_int();
        // Tiled 1.9 calls an object's kind its class.
        object.type = o.attribute("type").as_string();
        if (object.type.empty()) object.type = o.attribute("class").as_string();
        object.x = o.attribute("x").as_double();
        object.y = o.attribute("y").as_double();
        object.width = o.attribute("width").as_double();
        object.height = o.attribute("height").as_double();
        readXmlProperties(o, object.properties);
        group.objects.push_back(std::move(object));
      }
    }
  }
  return {std::move(map), {}};
}

TiledMapResult readTmj(std::span<const std::uint8_t> bytes) {
  // The last argument turns exceptions off: text that does not parse gives a discarded value,
  // which the next line tests together with the need for an object at the top.
  const Json doc = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return failure("not a Tiled JSON map");
  TiledMap map;
  map.width = jsonInt(doc, "width");
  map.height = jsonInt(doc, "height");
  map.tileWidth = jsonInt(doc, "tilewidth");
  map.tileHeight = jsonInt(doc, "tileheight");
  // Only a boolean true marks the map as infinite; a missing key counts as fixed.
  if (const auto infinite = doc.find("infinite");
      infinite != doc.end() && infinite->is_boolean() && infinite->get<bool>()) {
    return failure("the map is infinite; it must be fixed");
  }
  if (std::string error = sizeError(map); !error.empty()) return failure(error);
  readJsonProperties(doc, map.properties);
  if (const auto sets = doc.find("tilesets"); sets != doc.end() && sets->is_array()) {
    for (const Json& set : *sets) {
      if (!set.is_object()) continue;
      TiledTileset tileset;
      tileset.firstGid = jsonInt(set, "firstgid");
      tileset.name = jsonString(set, "name");
      tileset.tileCount = jsonInt(set, "tilecount");
      map.tilesets.push_back(std::move(tileset));
    }
  }
  const auto layers = doc.find("layers");
  // The layers key has to be there, though its list may be empty. Missing tilesets, by contrast,
  // just leave the map without any.
  if (layers == doc.end() || !layers->is_array()) return failure("the map has no layers");
  for (const Json& node : *layers) {
    if (!node.is_object()) continue;
    const std::string kind = jsonString(node, "type");
    if (kind == "tilelayer") {
      TiledLayer layer;
      if (std::string error = readJsonLayer(node, map, layer); !error.empty()) {
        return failure(error);
      }
      map.layers.push_back(std::move(layer));
    } else if (kind == "objectgroup") {
      TiledObjectGroup& group = map.objectGroups.emplace_back();
      group.name = jsonString(node, "name");
      const auto objects = node.find("objects");
      // A group without a list of objects stays in the map, empty.
      if (objects == node.end() || !objects->is_array()) continue;
      for (const Json& o : *objects) {
        if (!o.is_object()) continue;
        TiledObject object;
        object.id = jsonInt(o, "id");
        object.type = jsonString(o, "type");
        if (object.type.empty()) object.type = jsonString(o, "class");
        object.x = jsonNumber(o, "x");
        object.y = jsonNumber(o, "y");
        object.width = jsonNumber(o, "width");
        object.height = jsonNumber(o, "height");
        readJsonProperties(o, object.properties);
        group.objects.push_back(std::move(object));
      }
    }
  }
  return {std::move(map), {}};
}

// Reads plain rows of comma-separated numbers into a map with a single layer called "cells". The
// first row that is not blank sets the width and each such row adds one to the height. For example
// "3,0" above "1,2" gives a 2x2 map, the joined text "3,0,1,2," and finally the gids 4, 1, 2, 3.
TiledMapResult readCells(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  TiledMap map;
  // Cells have no size in pixels; 1 is enough to pass sizeError.
  map.tileWidth = 1;
  map.tileHeight = 1;
  std::size_t lineStart = 0;
  std::string body;
  while (lineStart < text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    // A last row without a line break runs to the end of the text; lineStart then lands one past
    // the end and the loop stops.
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    int columns = 1;
    for (char c : line) columns += c == ',' ? 1 : 0;
    // The height doubles as the count of rows kept so far, so 0 means this is the first one. It
    // also makes the row number in the message below start at 0 and leave out blank lines.
    if (map.height == 0) map.width = columns;
    if (columns != map.width) {
      return failure("row " + std::to_string(map.height) + " of the cells has " +
                     std::to_string(columns) + " values where the first has " +
                     std::to_string(map.width));
    }
    // Tested on every row, so an overlong text is given up at row 1025 and not gathered whole
    // first.
    if (++map.height > MaxMapSideCells || map.width > MaxMapSideCells) {
      return failure("the cells are more than any map holds");
    }
    // Each row gets a comma after it, the last one too, so the values of neighbouring rows do not
    // run together.
    body.append(line);
    body += ',';
  }
  if (std::string error = sizeError(map); !error.empty()) return failure(error);
  LayerData decoded = decodeCsvGids(body, cellCount(map));
  if (!decoded.error.empty()) return failure("the cells: " + decoded.error);
  TiledLayer layer{"cells", std::move(decoded.gids)};
  for (std::uint32_t& gid : layer.gids) {
    // Gid 0 means an empty cell, so cell value 0 is stored as 1, and writeCells takes the 1 off
    // again. The test comes before the addition, so the largest 32-bit value cannot wrap round to
    // 0.
    if (gid >= TiledFlipFlags) return failure("the cells: a value is too large");
    ++gid;
  }
  map.layers.push_back(std::move(layer));
  return {std::move(map), {}};
}

TiledProperty stringProperty(std::string name, std::string value) {
  return {std::move(name), "string", std::move(value)};
}

// Writes the decimal text that the reading intProperty below parses back and that the JSON writer
// turns into a number.
TiledProperty intProperty(std::string name, long long value) {
  return {std::move(name), "int", std::to_string(value)};
}

TiledProperty boolProperty(std::string name, bool value) {
  return {std::move(name), "bool", value ? "true" : "false"};
}

// The pointers lead into the map itself, in group order and then object order. They hold only
// while the map lives and its groups and objects are not added to or removed.
std::vector<const TiledObject*> allObjects(const TiledMap& map) {
  std::vector<const TiledObject*> objects;
  for (const TiledObjectGroup& group : map.objectGroups) {
    for (const TiledObject& o : group.objects) objects.push_back(&o);
  }
  return objects;
}

// Where several layers share a name the first one is found; null means there is none. The pointer
// belongs to the map.
const TiledLayer* findLayer(const TiledMap& map, std::string_view name) {
  for (const TiledLayer& layer : map.layers) {
    if (layer.name == name) return &layer;
  }
  return nullptr;
}

const TiledProperty* findProperty(std::span<const TiledProperty> properties,
                                  std::string_view name) {
  for (const TiledProperty& p : properties) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// Goes by the value's text and not by the property's type. The whole text has to be a number in
// range: "12" gives 12, while "12px", "+5", " 5" and an empty value give nothing, the same answer
// as for a missing property.
std::optional<long long> intProperty(std::span<const TiledProperty> properties,
                                     std::string_view name) {
  const TiledProperty* p = findProperty(properties, name);
  if (p == nullptr) return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(p->value.data(), p->value.data() + p->value.size(), value);
  if (ec != std::errc{} || end != p->value.data() + p->value.size()) return std::nullopt;
  return value;
}

// Only the exact words true and false count; "True" or "1" gives nothing, as a missing property
// does.
std::optional<bool> boolProperty(std::span<const TiledProperty> properties, std::string_view name) {
  const TiledProperty* p = findProperty(properties, name);
  if (p == nullptr || (p->value != "true" && p->value != "false")) return std::nullopt;
  return p->value == "true";
}

namespace {

// Rounds to the nearest cell with halves going away from zero: with 16-pixel cells, 39 gives 2, 40
// gives 3 and -8 gives -1. Results that are not finite or lie too far out, on either side, become
// 1048576. That keeps the conversion to int defined and is beyond any map sizeError accepts, so
// the caller's bounds test catches it.
int nearestCell(double px, int cellPx) {
  constexpr double Far = 1 << 20;
  const double cell = std::round(px / cellPx);
  return static_cast<int>(std::isfinite(cell) && std::abs(cell) < Far ? cell : Far);
}

}  // namespace

// Column first, then row. The cell may lie outside the map, as nothing here compares it with the
// map's width or height.
std::pair<int, int> objectCell(const TiledMap& map, const TiledObject& object) {
  return {nearestCell(object.x, map.tileWidth), nearestCell(object.y, map.tileHeight)};
}

// Appended piece by piece: "(" + std::string trips gcc 12's false -Wrestrict in release builds.
std::string cellText(int x, int y) {
  std::string text("(");
  text += std::to_string(x);
  text += ", ";
  text += std::to_string(y);
  text += ')';
  return text;
}

}  // namespace quarvel::app
