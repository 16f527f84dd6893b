#include "engine/audio/AudioClasses.h"

#include "engine/audio/AudioStream.h"
#include "engine/audio/AudioStreamPlayer.h"
#include "engine/core/ClassInfo.h"
#include "engine/resources/ResourceLoader.h"

namespace engine {

void register_audio_classes() {
    register_class<Node, Node>("Node");
    register_class<AudioStreamPlayer, Node>("AudioStreamPlayer");
}

void register_audio_resources(ResourceLoader& loader) {
    // Quiet: on failure the loader writes the one line naming the file.
    auto import = [](const std::string& file) -> std::shared_ptr<Resource> {
        return AudioStream::load_file(file, true);
    };
    loader.add_importer(".ogg", import);
    loader.add_importer(".mp3", import);
}

}  // namespace engine
