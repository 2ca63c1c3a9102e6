/*
 * Supplies the GLSL text that Impl::build() compiles: each constant is one shader stage without a
 * version line, which build() puts in front together with the variant's defines. Vertex stages
 * hand colour, fog and texture coordinates to the fragment stages by name, so an `out` and its
 * `in` must match in name, type and #ifdef. FULLSCREEN_VS is shared by the copy, bright and blur
 * programs and needs no vertex buffer. Uniform names are a contract too: build() looks them up as
 * strings, so a name changed only here leaves its location at -1 and its value unset.
 */
#pragma once

// GLSL 3.30 sources of the renderer's programs. The scene program is built
// in variants by prefixing #defines (UNLIT, SHADOWS, TEXTURE, SPECULAR,
// CLEARCOAT).
namespace nc::glsl {

// Lighting is per vertex (faces are flat, so per vertex is per face) and
// fog is linear in eye depth, so the fragments interpolate only a colour and
// a fog factor: most of a software renderer's cost is per fragment.
inline constexpr const char* SCENE_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec4 uColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform vec3 uFog; // start, 1 / (end - start), on
out vec4 vColor;
out float vFog;
#ifdef SHADOWS
uniform mat4 uShadowMat;
out vec3 vDirect;
out vec3 vShadow;
#endif
#ifdef TEXTURE
out vec2 vUV;
#endif
#if defined(SPECULAR) || defined(CLEARCOAT)
out vec3 vNormal;
out vec3 vWorld;
#endif
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * world;
    vec4 base = aColor * uColor;
    float depth = dot(world.xyz - uCamPos, uCamForward);
    vFog = (depth - uFog.x) * uFog.y * uFog.z;
#ifdef TEXTURE
    vUV = aUV;
#endif
#ifdef UNLIT
    vColor = base;
#else
    vec3 n = normalize(uNormalMat * aNormal);
    float ndl = max(dot(n, -uSunDir), 0.0);
    // Sky light from above, a little less on faces turned down.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
#ifdef SHADOWS
    vColor = vec4(base.rgb * ambient, base.a);
    vDirect = base.rgb * uSunColor * ndl;
    // Offset along the normal against shadow acne on sloped faces.
    vShadow = (uShadowMat * vec4(world.xyz + n * 0.08, 1.0)).xyz;
#else
    vColor = vec4(base.rgb * (ambient + uSunColor * ndl), base.a);
#endif
#if defined(SPECULAR) || defined(CLEARCOAT)
    vNormal = n;
    vWorld = world.xyz;
#endif
#endif
}
)";

// The sun's share arrives apart in vDirect so that the shadow dims it and leaves ambient light
// alone; a point outside the 0 to 1 shadow box counts as lit. The texture multiplies before coat
// and highlight are added, so reflections keep their own colour. SPECULAR and CLEARCOAT both
// declare toEye, so a variant takes one of them, and UNLIT writes no shadow or normal outputs, so
// it goes with TEXTURE alone. Fog comes last and is clamped here, after interpolation: with start
// 50 and end 150, depth 100 gives (100 - 50) * 0.01 = 0.5.
inline constexpr const char* SCENE_FS = R"(
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
#ifdef SHADOWS
in vec3 vDirect;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
#ifdef TEXTURE
in vec2 vUV;
uniform sampler2D uTex;
#endif
#if defined(SPECULAR) || defined(CLEARCOAT)
in vec3 vNormal;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uGloss;
#endif
#ifdef CLEARCOAT
uniform vec3 uAmbient;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBelow;

// What a reflection along r sees: the sky gradient above the horizon, the
// ground or fog colour below it. The street around a car is lit about as
// brightly as the ambient says, and a coat shows its surroundings' hue at
// least half bright: a night sky alone would leave a black car without an
// outline.
vec3 environment(vec3 r) {
    vec3 c = r.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(r.y))
                        : mix(uSkyHorizon, uSkyBelow, clamp(-r.y * 3.0, 0.0, 1.0));
    c = max(c, uAmbient * 0.7);
    float peak = max(c.r, max(c.g, c.b));
    return c * max(1.0, 0.5 / max(peak, 0.02));
}
#endif
out vec4 fragColor;
void main() {
    vec4 color = vColor;
#ifdef SHADOWS
    float lit = 1.0;
    if (all(greaterThan(vShadow, vec3(0.0))) && all(lessThan(vShadow, vec3(1.0))))
        lit = texture(uShadowMap, vShadow);
    color.rgb += vDirect * lit;
#endif
#ifdef TEXTURE
    color *= texture(uTex, vUV);
#endif
#ifdef CLEARCOAT
    // Glossy paint under a clear coat. The paint's own light rolls off
    // softly above 0.6 towards 0.95, so a white body keeps its shape in full
    // sun; the
    // coat reflects the environment by Schlick's Fresnel (faint face on, the
    // sky at grazing angles: the rim) and the sun as a sharp highlight over
    // a broad sheen, which flat low-poly panels catch more often.
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCamPos - vWorld);
    float ndv = clamp(dot(n, toEye), 0.0, 1.0);
    float fresnel = 0.08 + 0.92 * pow(1.0 - ndv, 4.0);
    vec3 paint = mix(color.rgb, 0.6 + 0.35 * (1.0 - exp((0.6 - color.rgb) / 0.35)), step(0.6, color.rgb));
    vec3 coat = environment(reflect(-toEye, n));
    float ndh = max(dot(n, normalize(toEye - uSunDir)), 0.0);
    float sun = pow(ndh, 16.0 + 240.0 * uGloss) * (0.5 + 1.5 * uGloss) + pow(ndh, 12.0) * 0.12;
#ifdef SHADOWS
    sun *= lit;
#endif
    color.rgb = paint * (1.0 - fresnel) + coat * fresnel + uSunColor * sun;
#endif
#ifdef SPECULAR
    vec3 toEye = normalize(uCamPos - vWorld);
    vec3 h = normalize(toEye - uSunDir);
    float spec = pow(max(dot(normalize(vNormal), h), 0.0), 8.0 + 120.0 * uGloss) * uGloss;
#ifdef SHADOWS
    spec *= lit;
#endif
    color.rgb += uSunColor * spec;
#endif
    fragColor = vec4(mix(color.rgb, uFogColor, clamp(vFog, 0.0, 1.0)), color.a);
}
)";

// Reads location 0 alone, so a vertex array laid out by sceneAttributes() works unchanged and its
// normal, colour and uv are ignored. The position goes through the model matrix and then
// uViewProj, as in SCENE_VS, so a mesh takes the same DrawItem::model in both programs.
inline constexpr const char* DEPTH_VS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

// Nothing is computed per fragment: the depth value comes from the rasteriser, since gl_FragDepth
// is not written. The empty body is still needed because build() compiles and attaches a source
// for both stages. With no colour output declared, whatever a colour attachment would receive is
// undefined, so this program suits depth-only drawing.
inline constexpr const char* DEPTH_FS = R"(
void main() {}
)";

// A triangle covering the screen, from gl_VertexID; depth at the far plane.
inline constexpr const char* FULLSCREEN_VS = R"(
out vec2 vNdc;
out vec2 vUV;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    vUV = p * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky as a dome of unit directions around the camera, coloured per
// vertex (cheap in software: the fragments only take the interpolated
// colour), drawn at the far plane behind everything.
inline constexpr const char* SKY_VS = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProj; // rotation only
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBelow;
uniform vec3 uFogColor;
uniform float uFogOn;
out vec3 vColor;
void main() {
    float h = aDir.y;
    vec3 color;
    if (h >= 0.0) {
        float t = 1.0 - (1.0 - h) * (1.0 - h);
        color = mix(uSkyHorizon, uSkyTop, t);
        // A thin haze where the fogged ground meets the sky.
        color = mix(color, uFogColor, uFogOn * (1.0 - smoothstep(0.0, 0.06, h)) * 0.7);
    } else {
        vec3 edge = mix(uSkyHorizon, uFogColor, uFogOn * 0.7);
        color = mix(edge, uSkyBelow, smoothstep(0.0, 0.05, -h));
    }
    vColor = color;
    // Just inside the far plane, so that no clipping cuts the dome.
    vec4 p = uViewProj * vec4(aDir, 1.0);
    gl_Position = vec4(p.xy, p.w * 0.99999, p.w);
}
)";

// The gradient and the horizon haze are already in vColor, so no fog is applied here. Alpha is
// fixed at one, which makes the sky opaque even if blending is left on.
inline constexpr const char* SKY_FS = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Camera-facing quads, one instance per particle.
inline constexpr const char* PARTICLE_VS = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform vec3 uFog;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec3 p = aPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (aPosSize.w * 0.5);
    gl_Position = uViewProj * vec4(p, 1.0);
    vUV = vec2(aCorner.x * 0.5 + 0.5, 0.5 - aCorner.y * 0.5);
    float f = clamp((dot(p - uCamPos, uCamForward) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    vColor = vec4(aColor.rgb, aColor.a * (1.0 - f));
}
)";

inline constexpr const char* PARTICLE_FS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uUseTex;
out vec4 fragColor;
void main() {
    vec2 c = vUV * 2.0 - 1.0;
    float disc = clamp(1.0 - dot(c, c), 0.0, 1.0);
    vec4 t = uUseTex > 0.5 ? texture(uTex, vUV) : vec4(1.0, 1.0, 1.0, disc * disc);
    float a = vColor.a * t.a;
    fragColor = vec4(vColor.rgb * t.rgb * a, a);
}
)";

// Textured, coloured quads: the 2D canvas (pixels through uMatrix) and the
// 3D text labels (world positions through uMatrix).
inline constexpr const char* SPRITE_VS = R"(
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUV;
out vec4 vColor;
void main() {
    gl_Position = uMatrix * aPos;
    vUV = aUV;
    vColor = aColor;
}
)";

// Colour and alpha are multiplied separately and the result is not premultiplied, unlike
// PARTICLE_FS, so the two need different source blend factors. An Alpha8 texture is uploaded by
// bindTexture() as white with its coverage in alpha, so this one product tints such a texture with
// the vertex colour and needs no branch for it.
inline constexpr const char* SPRITE_FS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUV); }
)";

// The texture's own alpha is dropped and uAlpha written instead. With blending on, uAlpha can
// therefore weigh the whole image against what is in the target, while uScale brightens or dims
// the colour independently. Both at one give a plain copy. Uniforms start at zero, so a caller
// that sets neither gets black with zero alpha.
inline constexpr const char* COPY_FS = R"(
in vec2 vUV;
uniform sampler2D uTex;
uniform float uScale;
uniform float uAlpha;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uTex, vUV).rgb * uScale, uAlpha); }
)";

// Downsamples and keeps what is brighter than the threshold.
inline constexpr const char* BRIGHT_FS = R"(
in vec2 vUV;
uniform sampler2D uTex;
uniform vec2 uTexel;
uniform float uThreshold;
out vec4 fragColor;
void main() {
    vec3 c = 0.25 * (texture(uTex, vUV + uTexel * vec2(-1.0, -1.0)).rgb +
                     texture(uTex, vUV + uTexel * vec2(1.0, -1.0)).rgb +
                     texture(uTex, vUV + uTexel * vec2(-1.0, 1.0)).rgb +
                     texture(uTex, vUV + uTexel * vec2(1.0, 1.0)).rgb);
    float lum = max(c.r, max(c.g, c.b));
    float k = clamp((lum - uThreshold) / max(1.0 - uThreshold, 0.001), 0.0, 1.0);
    fragColor = vec4(c * k, 1.0);
}
)";

// Nine-tap Gaussian in five bilinear fetches along uDirection.
inline constexpr const char* BLUR_FS = R"(
in vec2 vUV;
uniform sampler2D uTex;
uniform vec2 uDirection;
out vec4 fragColor;
void main() {
    vec2 o1 = uDirection * 1.3846153846;
    vec2 o2 = uDirection * 3.2307692308;
    vec3 c = texture(uTex, vUV).rgb * 0.2270270270;
    c += (texture(uTex, vUV + o1).rgb + texture(uTex, vUV - o1).rgb) * 0.3162162162;
    c += (texture(uTex, vUV + o2).rgb + texture(uTex, vUV - o2).rgb) * 0.0702702703;
    fragColor = vec4(c, 1.0);
}
)";

} // namespace nc::glsl
