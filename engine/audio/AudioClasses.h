// Hooks the audio area into the rest of the engine: the node classes by name for scene files,
// and the ".ogg" / ".mp3" importers of the resource loader. Both are safe to call again.
#pragma once

namespace engine {

class ResourceLoader;

void register_audio_classes();
void register_audio_resources(ResourceLoader& loader);

}  // namespace engine
