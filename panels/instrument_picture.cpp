// Off-screen picture of an instrument window.
#include "panels/instrument_picture.h"

#ifndef GL_GLEXT_PROTOTYPES
// Must precede the GL headers so glext.h declares the framebuffer functions.
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <FL/Fl_Gl_Window.H>
#include <FL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The version string starts with the major number: atoi of "3.3 …" is 3, while "2.1 …" gives 2 and
// falls to the extension search.
bool framebuffer_objects_available() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version && std::atoi(version) >= 3) return true;
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return ext && std::strstr(ext, "GL_ARB_framebuffer_object");
}

void delete_objects(unsigned* fbo, unsigned* colour, unsigned* depth) {
  // Binds the default framebuffer first so the object being deleted is not left bound; zero names
  // are skipped and zeroed afterwards, so repeat calls do nothing.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (*fbo) glDeleteFramebuffers(1, fbo);
  if (*colour) glDeleteRenderbuffers(1, colour);
  if (*depth) glDeleteRenderbuffers(1, depth);
  *fbo = *colour = *depth = 0;
}

}  // namespace

bool INSTRUMENT_PICTURE::Bind(Fl_Gl_Window* window) {
  // Sizes below one pixel are raised to one for the renderbuffer storage.
  const int w = std::max(1, window->w()), h = std::max(1, window->h());
  void* context = window->context();
  // A new picture is needed for another context, another size, or when no framebuffer object
  // exists yet.
  const bool fresh = !(context_ == context && w_ == w && h_ == h && fbo_);
  if (fresh) {
    // Only objects of the current context can be deleted here; names from another context are
    // dropped.
    if (fbo_ && context_ == context) delete_objects(&fbo_, &colour_, &depth_);
    fbo_ = colour_ = depth_ = 0;  // names of another (gone) context are forgotten
    context_ = context;
    w_ = w;
    h_ = h;
    if (framebuffer_objects_available()) {
      glGenRenderbuffers(1, &colour_);
      glBindRenderbuffer(GL_RENDERBUFFER, colour_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
      glGenRenderbuffers(1, &depth_);
      glBindRenderbuffer(GL_RENDERBUFFER, depth_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glGenFramebuffers(1, &fbo_);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
      // An incomplete framebuffer is deleted, leaving the back-buffer fallback below.
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        delete_objects(&fbo_, &colour_, &depth_);
      }
    }
  }
  if (fbo_) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return fresh;
  }
  // Fallback: drawing and reading use the back buffer, and true tells the caller to render every
  // time.
  glDrawBuffer(GL_BACK);
  glReadBuffer(GL_BACK);
  return true;
}

void INSTRUMENT_PICTURE::Present() {
  if (!fbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDrawBuffer(GL_BACK);
  // Same size at both ends, so nearest filtering copies pixels one to one.
  glBlitFramebuffer(0, 0, w_, h_, 0, 0, w_, h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void INSTRUMENT_PICTURE::KeepForReading() {
  if (!fbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

void INSTRUMENT_PICTURE::Destroy(Fl_Gl_Window* window) {
  // Names are deleted only while the context that made them can be made current.
  if (fbo_ && window->shown() && window->context() && window->context() == context_) {
    window->make_current();
    delete_objects(&fbo_, &colour_, &depth_);
  }
  fbo_ = colour_ = depth_ = 0;
  context_ = nullptr;
}
