// Registers what the graphics side of the engine adds: every 3D node class by name (for scene
// files) and the importers and instancers for models, pictures and material files.
#pragma once

namespace engine {

class ResourceLoader;

void register_gfx_classes();  // safe to call more than once
// ".glb"/".gltf" instancers (and importers giving the parsed GltfScene), ".png"/".jpg"/".jpeg"
// importers giving Textures, ".material" (JSON fields of a StandardMaterial3D).
void register_gfx_resources(ResourceLoader& loader);

}  // namespace engine
