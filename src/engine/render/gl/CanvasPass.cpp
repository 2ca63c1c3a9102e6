// The 2D layer: the canvas's quads and text, in pixels with y down, drawn
// over the finished image (after the image effects) with per-batch clipping.
#include "engine/render/Canvas2D.h"
#include "engine/render/gl/GLRendererImpl.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace nc {

void GLRenderer::Impl::drawCanvas() {
    const Canvas2D& cv = self.canvas_;
    if (cv.batches().empty() || sprite.failed) return;
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Colours mix by source alpha, while GL_ZERO, GL_ONE leaves the frame's own alpha as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_SCISSOR_TEST);
    use(sprite);
    // Bottom is given as height and top as 0, which puts y = 0 at the top edge.
    Mat4 ortho = glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
    glUniformMatrix4fv(sprite.matrix, 1, GL_FALSE, glm::value_ptr(ortho));
    glBindVertexArray(canvasVao);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cv.vertices().size() * sizeof(Canvas2D::Vertex)),
                 cv.vertices().data(), GL_STREAM_DRAW);
    for (const Canvas2D::Batch& b : cv.batches()) {
        // GL measures scissor boxes from the bottom: at height 480, a clip at y 10 with height 100
        // starts at 480 - 110 = 370.
        glScissor(b.clipX, height - (b.clipY + b.clipHeight), b.clipWidth, b.clipHeight);
        bindTexture(b.texture, 0);
        drawQuads(b.firstVertex, b.vertexCount, &Impl::pointCanvasAttributes);
    }
    // A scissor left on would cut the blit in endFrame(), and a depth clear writes nothing while
    // the depth mask is off.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

} // namespace nc
