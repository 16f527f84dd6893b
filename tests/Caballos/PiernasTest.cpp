// The race rider on each generated breed, posed as it rides: knees, boots and stirrup treads
// stand outside the barrel, so the legs show on both flanks.
#include "Caballos/Estribos.h"
#include "Caballos/Jockey_Tripo_250926.h"
#include "CuerpoCaballo.h"
#include "JineteEscena.h"

#include "engine/scene3d/Skeleton3D.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(PiernasJinete, EveryBreedsRiderStraddlesTheBarrelWithBootsAndStirrupsOutside) {
    for (const prueba::Raza& r : prueba::RAZAS) {
        SCOPED_TRACE(r.raza);
        prueba::AppJinete a;
        engine::Node& raiz = a.escena();
        // A rival's horse: its rider draws a size of its own, which scales the legs too.
        auto* caballo =
            dynamic_cast<engine::Node3D*>(a.caballo(r.escena, "Enrutador_Caballo2", &raiz));
        ASSERT_NE(caballo, nullptr);
        auto* jinete = caballo->find_descendant_of_type<Jockey_Tripo_250926>();
        auto* estribos = caballo->find_descendant_of_type<Estribos>();
        ASSERT_NE(jinete, nullptr);
        ASSERT_NE(estribos, nullptr);
        const std::vector<prueba::Triangulo> cuerpo = prueba::cuerpo_del_modelo(*caballo);
        const engine::Transform3D a_modelo = caballo->global_transform().affine_inverse();
        a.cuadros(3);
        ASSERT_NE(jinete->esqueleto(), nullptr);
        // How far each point stays outside the coat at its closest over one whole bounce:
        // knees and ankles by a couple of centimetres at least, the boots' toes and the
        // stirrup treads at all.
        struct Punto {
            std::string nombre;
            float holgura;  // m
            float peor = 1e9f;
        };
        std::vector<Punto> puntos;
        for (const char* lado : {"Left", "Right"}) {
            for (const auto& [hueso, holgura] :
                 {std::pair{"Leg", 0.02f}, {"Foot", 0.02f}, {"ToeBase", 0.0f}}) {
                puntos.push_back({std::string(lado) + hueso, holgura});
            }
        }
        puntos.push_back({"stirrup 0", 0.0f});
        puntos.push_back({"stirrup 1", 0.0f});
        auto medir = [&](Punto& punto, const engine::Vector3& p) {
            punto.peor = std::min(punto.peor, std::abs(p.x) - prueba::medio_ancho_en(cuerpo, p));
        };
        for (int cuadro = 0; cuadro < 30; ++cuadro) {
            a.cuadros(1);
            const engine::Skeleton3D& esq = *jinete->esqueleto();
            const engine::Transform3D hueso_a_modelo = a_modelo * esq.global_transform();
            for (size_t k = 0; k < 6; ++k) {
                const int i = jinete->hueso(puntos[k].nombre);
                ASSERT_GE(i, 0) << puntos[k].nombre;
                medir(puntos[k], hueso_a_modelo.xform(esq.get_bone_global_pose(i).origin));
            }
            for (int l = 0; l < 2; ++l) {
                const engine::Node3D* estribo = estribos->estribo(l);
                ASSERT_NE(estribo, nullptr);
                medir(puntos[size_t(6 + l)], a_modelo.xform(estribo->global_transform().xform(
                                                 {0.0f, float(Y_PISADERA), 0.0f})));
            }
        }
        for (const Punto& punto : puntos) {
            EXPECT_GT(punto.peor, punto.holgura) << punto.nombre;
        }
    }
}

}  // namespace
}  // namespace zrv
