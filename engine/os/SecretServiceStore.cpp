/*
 * Keeps each secret as a libsecret item found by its "clave" attribute, using blocking calls. A
 * separate probe tells whether a service is already on the session bus, and is meant to be asked
 * before a store is made. Library errors are freed here and reach the caller only as false or no
 * value.
 */
#include "engine/os/SecretServiceStore.h"

#include <libsecret/secret.h>

#include <cstdlib>

namespace engine {

namespace {

const SecretSchema* schema() {
    // Built once and kept for the whole run. The zeroed remainder ends the attribute list. Items
    // are matched by schema name and attribute, so changing either string leaves stored secrets
    // unfound.
    static const SecretSchema s = [] {
        SecretSchema schema{};
        schema.name = "org.zorventa.Secret";
        schema.flags = SECRET_SCHEMA_NONE;
        schema.attributes[0] = {"clave", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return schema;
    }();
    return &s;
}

}  // namespace

bool SecretServiceStore::available() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || *address == '\0') {
        return false;  // no session bus; never let GLib autolaunch one
    }
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        g_clear_error(&error);
        return false;
    }
    // Asks the bus itself who owns the name, which does not wake the service; the wait is limited
    // to 1000 ms. No reply counts as not running.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, &error);
    bool running = false;
    if (reply != nullptr) {
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        running = owned != FALSE;
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    g_object_unref(bus);
    return running;
}

std::optional<std::string> SecretServiceStore::get(const std::string& key) {
    GError* error = nullptr;
    gchar* value = secret_password_lookup_sync(schema(), nullptr, &error, "clave", key.c_str(),
                                               nullptr);
    g_clear_error(&error);
    // Null stands for both an absent key and a failed lookup, so callers cannot tell them apart.
    if (value == nullptr) {
        return std::nullopt;
    }
    std::string out(value);
    secret_password_free(value);
    return out;
}

bool SecretServiceStore::put(const std::string& key, const std::string& value) {
    GError* error = nullptr;
    const std::string label = "ZORVENTA " + key;
    const gboolean ok =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                   value.c_str(), nullptr, &error, "clave", key.c_str(), nullptr);
    g_clear_error(&error);
    return ok != FALSE;
}

bool SecretServiceStore::erase(const std::string& key) {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "clave", key.c_str(), nullptr);
    // The call's own result is also false when nothing matched, so the error decides: erasing an
    // absent key succeeds.
    const bool ok = error == nullptr;
    g_clear_error(&error);
    return ok;
}

}  // namespace engine
