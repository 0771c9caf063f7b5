// The broker client's library as MqttClient calls it, opened on the first call (see
// LazyLibrary): with its TLS libraries it is not loaded before the first frame.
#include "core/LazyLibrary.h"

#include <mosquitto.h>

namespace {
constexpr char kMosquittoLibrary[] = "libmosquitto.so.1";
} // namespace

const char *mosquitto_connack_string(int code)
{
    return LazyLibrary::function<kMosquittoLibrary, &mosquitto_connack_string>("mosquitto_connack_string")(code);
}

int mosquitto_connect_async(struct mosquitto *client, const char *host, int port, int keepalive)
{
    return LazyLibrary::function<kMosquittoLibrary, &mosquitto_connect_async>("mosquitto_connect_async")(
        client, host, port, keepalive);
}

void mosquitto_connect_with_flags_callback_set(struct mosquitto *client,
                                               void (*onConnect)(struct mosquitto *, void *, int, int))
{
    LazyLibrary::function<kMosquittoLibrary, &mosquitto_connect_with_flags_callback_set>(
        "mosquitto_connect_with_flags_callback_set")(client, onConnect);
}

void mosquitto_destroy(struct mosquitto *client)
{
    LazyLibrary::function<kMosquittoLibrary, &mosquitto_destroy>("mosquitto_destroy")(client);
}

int mosquitto_disconnect(struct mosquitto *client)
{
    return LazyLibrary::function<kMosquittoLibrary, &mosquitto_disconnect>("mosquitto_disconnect")(client);
}

void mosquitto_disconnect_callback_set(struct mosquitto *client, void (*onDisconnect)(struct mosquitto *, void *, int))
{
    LazyLibrary::function<kMosquittoLibrary, &mosquitto_disconnect_callback_set>("mosquitto_disconnect_callback_set")(
        client, onDisconnect);
}

int mosquitto_lib_init()
{
    return LazyLibrary::function<kMosquittoLibrary, &mosquitto_lib_init>("mosquitto_lib_init")();
}

int mosquitto_loop_start(struct mosquitto *client)
{
    return LazyLibrary::function<kMosquittoLibrary, &mosquitto_loop_start>("mosquitto_loop_start")(client);
}

int mosquitto_loop_stop(struct mosquitto *client, bool force)
{
    return LazyLibrary::function<kMosquittoLibrary, &mosquitto_loop_stop>("mosquitto_loop_stop")(client, force);
}

void mosquitto_message_callback_set(
    struct mosquitto *client, void (*onMessage)(struct mosquitto *, void *, const struct mosquitto_message *))
{
    LazyLibrary::function<kMosquittoLibrary, &mosquitto_message_callback_set>("mosquitto_message_callback_set")(
        client, onMessage);
}

struct mosquitto *mosquitto_new(const char *id, bool cleanSession, void *object)
{
    return LazyLibrary::function<kMosquittoLibrary, &mosquitto_new>("mosquitto_new")(id, cleanSession, object);
}

int mosquitto_publish(
    struct mosquitto *client, int *mid, const char *topic, int length, const void *payload, int qos, bool retain)
{
    return LazyLibrary::function<kMosquittoLibrary, &mosquitto_publish>("mosquitto_publish")(
        client, mid, topic, length, payload, qos, retain);
}

const char *mosquitto_strerror(int error)
{
    return LazyLibrary::function<kMosquittoLibrary, &mosquitto_strerror>("mosquitto_strerror")(error);
}

int mosquitto_subscribe(struct mosquitto *client, int *mid, const char *topic, int qos)
{
    return LazyLibrary::function<kMosquittoLibrary, &mosquitto_subscribe>("mosquitto_subscribe")(
        client, mid, topic, qos);
}

int mosquitto_unsubscribe(struct mosquitto *client, int *mid, const char *topic)
{
    return LazyLibrary::function<kMosquittoLibrary, &mosquitto_unsubscribe>("mosquitto_unsubscribe")(
        client, mid, topic);
}

int mosquitto_username_pw_set(struct mosquitto *client, const char *username, const char *password)
{
    return LazyLibrary::function<kMosquittoLibrary, &mosquitto_username_pw_set>("mosquitto_username_pw_set")(
        client, username, password);
}
