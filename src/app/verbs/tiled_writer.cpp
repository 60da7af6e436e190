// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// TMX and JSON as Tiled 1.8 writes them, so that Tiled opens, converts and renders them as its
// own: layer data as CSV, tilesets held in the map, objects' kind as "type".
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/verbs/tiled_map.hpp"

namespace quarvel::app {
namespace {

// Both writers state these two versions, and the layout they write has to stay in step with them.
constexpr std::string_view TiledFormatVersion = "1.8";
constexpr std::string_view TiledVersion = "1.8.2";

// Enough for text between double quotes, which is where both the names and the values are put. An
// apostrophe needs no escape there.
std::string xmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// An empty list writes nothing at all, not an empty element. The indent is that of the properties
// element, and each property goes one space deeper.
void writeXmlProperties(std::ostream& out, const std::vector<TiledProperty>& properties,
                        std::string_view indent) {
  if (properties.empty()) return;
  out << indent << "<properties>\n";
  for (const TiledProperty& p : properties) {
    out << indent << " <property name=\"" << xmlEscaped(p.name) << '"';
    if (p.type != "string") out << " type=\"" << p.type << '"';
    out << " value=\"" << xmlEscaped(p.value) << "\"/>\n";
  }
  out << indent << "</properties>\n";
}

// The writers number layers and then object groups from 1 without gaps, so the next free id is
// their count plus 1: two layers and one group take 1 to 3, and this gives 4. A change to that
// numbering has to be made here as well.
int nextLayerId(const TiledMap& map) {
  return static_cast<int>(map.layers.size() + map.objectGroups.size()) + 1;
}

// Objects keep the ids they have in the map, gaps included, so this looks for the highest: ids 3
// and 7 give 8. A map without objects gives 1.
int nextObjectId(const TiledMap& map) {
  int next = 1;
  for (const TiledObjectGroup& group : map.objectGroups) {
    for (const TiledObject& o : group.objects) next = std::max(next, o.id + 1);
  }
  return next;
}

// Turns the text held in each property back into a JSON number or boolean, so that 5 and true are
// written without quotes. An "int" property must hold text that std::stoll can read, as
// intProperty makes it; otherwise stoll throws.
nlohmann::ordered_json jsonProperties(const std::vector<TiledProperty>& properties) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const TiledProperty& p : properties) {
    nlohmann::ordered_json property;
    property["name"] = p.name;
    property["type"] = p.type;
    if (p.type == "int") {
      property["value"] = std::stoll(p.value);
    } else if (p.type == "bool") {
      property["value"] = p.value == "true";
    } else {
      property["value"] = p.value;
    }
    list.push_back(std::move(property));
  }
  return list;
}

}  // namespace

// Builds the whole document as text: the map's properties, then tilesets, tile layers and object
// groups. Nothing is checked here, so the map has to be consistent already, with each layer
// holding width times height gids.
std::string writeTmx(const TiledMap& map) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<map version=\"" << TiledFormatVersion << "\" tiledversion=\"" << TiledVersion
      << "\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" << map.width
      << "\" height=\"" << map.height << "\" tilewidth=\"" << map.tileWidth << "\" tileheight=\""
      << map.tileHeight << "\" infinite=\"0\" nextlayerid=\"" << nextLayerId(map)
      << "\" nextobjectid=\"" << nextObjectId(map) << "\">\n";
  writeXmlProperties(out, map.properties, " ");
  for (const TiledTileset& t : map.tilesets) {
    out << " <tileset firstgid=\"" << t.firstGid << "\" name=\"" << xmlEscaped(t.name)
        << "\" tilewidth=\"" << t.tileWidth << "\" tileheight=\"" << t.tileHeight
        << "\" tilecount=\"" << t.tileCount << "\" columns=\"" << t.columns << "\">\n";
    out << "  <image source=\"" << xmlEscaped(t.image) << "\" width=\"" << t.imageWidth
        << "\" height=\"" << t.imageHeight << "\"/>\n";
    for (const TiledTile& tile : t.tiles) {
      out << "  <tile id=\"" << tile.id << "\">\n";
      writeXmlProperties(out, tile.properties, "   ");
      out << "  </tile>\n";
    }
    out << " </tileset>\n";
  }
  // One counter runs on through the object groups below, because layers and groups share one set
  // of ids.
  int layerId = 1;
  for (const TiledLayer& layer : map.layers) {
    out << " <layer id=\"" << layerId++ << "\" name=\"" << xmlEscaped(layer.name) << "\" width=\""
        << map.width << "\" height=\"" << map.height << "\">\n";
    out << "  <data encoding=\"csv\">\n";
    // Commas stand between all values, across row ends too, but not after the last; a line break
    // follows every full row. On a map 2 wide, the gids 1, 2, 3, 4 become "1,2," and then "3,4".
    // The width must not be 0 when there are gids, since it is the divisor.
    for (std::size_t k = 0; k < layer.gids.size(); ++k) {
      out << layer.gids[k];
      if (k + 1 < layer.gids.size()) out << ',';
      if ((k + 1) % static_cast<std::size_t>(map.width) == 0) out << '\n';
    }
    out << "</data>\n </layer>\n";
  }
  for (const TiledObjectGroup& group : map.objectGroups) {
    out << " <objectgroup id=\"" << layerId++ << "\" name=\"" << xmlEscaped(group.name) << "\">\n";
    for (const TiledObject& o : group.objects) {
      out << "  <object id=\"" << o.id << "\" type=\"" << xmlEscaped(o.type) << "\" x=\"" << o.x
          << "\" y=\"" << o.y << "\" width=\"" << o.width << "\" height=\"" << o.height << "\">\n";
      writeXmlProperties(out, o.properties, "   ");
      out << "  </object>\n";
    }
    out << " </objectgroup>\n";
  }
  out << "</map>\n";
  return out.str();
}

// Holds the same content as writeTmx. Keys are added in alphabetical order and ordered_json keeps
// the order of insertion, so a new key should go in at its alphabetical place.
std::string writeTmj(const TiledMap& map) {
  using nlohmann::ordered_json;
  ordered_json doc;
  doc["compressionlevel"] = -1;
  doc["height"] = map.height;
  doc["infinite"] = false;
  ordered_json layers = ordered_json::array();
  int layerId = 1;
  for (const TiledLayer& layer : map.layers) {
    ordered_json l;
    // One flat list of numbers, row after row, which is the form readJsonLayer takes without an
    // encoding.
    l["data"] = layer.gids;
    l["height"] = map.height;
    l["id"] = layerId++;
    l["name"] = layer.name;
    l["opacity"] = 1;
    l["type"] = "tilelayer";
    l["visible"] = true;
    l["width"] = map.width;
    l["x"] = 0;
    l["y"] = 0;
    layers.push_back(std::move(l));
  }
  // Object groups go into the same list as the tile layers, after them, and are told apart by
  // their type. The ids carry on from the last layer's.
  for (const TiledObjectGroup& objectGroup : map.objectGroups) {
    ordered_json group;
    group["draworder"] = "topdown";
    group["id"] = layerId++;
    group["name"] = objectGroup.name;
    ordered_json objects = ordered_json::array();
    for (const TiledObject& o : objectGroup.objects) {
      ordered_json object;
      object["height"] = o.height;
      object["id"] = o.id;
      object["name"] = "";
      // Without properties this is an empty list, where the TMX writer leaves the element out.
      object["properties"] = jsonProperties(o.properties);
      object["rotation"] = 0;
      object["type"] = o.type;
      object["visible"] = true;
      object["width"] = o.width;
      object["x"] = o.x;
      object["y"] = o.y;
      objects.push_back(std::move(object));
    }
    group["objects"] = std::move(objects);
    group["opacity"] = 1;
    group["type"] = "objectgroup";
    group["visible"] = true;
    group["x"] = 0;
    group["y"] = 0;
    layers.push_back(std::move(group));
  }
  doc["layers"] = std::move(layers);
  doc["nextlayerid"] = nextLayerId(map);
  doc["nextobjectid"] = nextObjectId(map);
  doc["orientation"] = "orthogonal";
  doc["properties"] = jsonProperties(map.properties);
  doc["renderorder"] = "right-down";
  doc["tiledversion"] = TiledVersion;
  doc["tileheight"] = map.tileHeight;
  ordered_json tilesets = ordered_json::array();
  for (const TiledTileset& t : map.tilesets) {
    ordered_json set;
    set["columns"] = t.columns;
    set["firstgid"] = t.firstGid;
    set["image"] = t.image;
    set["imageheight"] = t.imageHeight;
    set["imagewidth"] = t.imageWidth;
    set["margin"] = 0;
    set["name"] = t.name;
    set["spacing"] = 0;
    set["tilecount"] = t.tileCount;
    set["tileheight"] = t.tileHeight;
    ordered_json tiles = ordered_json::array();
    for (const TiledTile& tile : t.tiles) {
      ordered_json entry;
      entry["id"] = tile.id;
      entry["properties"] = jsonProperties(tile.properties);
      tiles.push_back(std::move(entry));
    }
    set["tiles"] = std::move(tiles);
    set["tilewidth"] = t.tileWidth;
    tilesets.push_back(std::move(set));
  }
  doc["tilesets"] = std::move(tilesets);
  doc["tilewidth"] = map.tileWidth;
  doc["type"] = "map";
  doc["version"] = TiledFormatVersion;
  doc["width"] = map.width;
  // Indents by one space a level. The names and values must be valid UTF-8, because dump throws on
  // anything else.
  return doc.dump(1) + '\n';
}

// The reverse of readCells, for the first layer only; other layers, objects and properties are not
// written. With a width of 2 the gids 4, 1, 2, 3 give the rows "3,0" and "1,2". A map without
// layers gives empty text.
std::string writeCells(const TiledMap& map) {
  std::ostringstream out;
  if (map.layers.empty()) return {};
  const std::vector<std::uint32_t>& gids = map.layers.front().gids;
  for (std::size_t k = 0; k < gids.size(); ++k) {
    // Gid 0 is kept at 0, as taking 1 from it would wrap to the largest 32-bit value. An empty
    // cell and gid 1 therefore both come out as 0, and reading the text back makes both of them
    // gid 1.
    out << (gids[k] == 0 ? 0 : gids[k] - 1);
    // Every value is followed by a comma or, at a row's end, a line break, so complete rows carry
    // no trailing comma.
    out << ((k + 1) % static_cast<std::size_t>(map.width) == 0 ? '\n' : ',');
  }
  return out.str();
}

}  // namespace quarvel::app
