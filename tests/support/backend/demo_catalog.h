#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>

// The demo shop's catalog: brands in each category with variants, stock,
// ranks, a brand whose codes come later and bundles, and their pictures,
// painted here so the demo fetches nothing from outside.
namespace fake::demo_catalog {

using Json = nlohmann::ordered_json;

// The action that serves a picture by its `key`.
inline constexpr const char* kPictureAction = "shop_picture";

Json products();
// The brand picture of `key` as PNG bytes; empty for an unknown key.
QByteArray picture(const QString& key);

}  // namespace fake::demo_catalog
