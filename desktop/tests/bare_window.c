/* The floor that the start-up probe measures the program against: a GLFW
 * window of the program's size with the same framebuffer hints, which only
 * clears itself to the dark theme's panel colour (the colour the probe waits
 * for) and does nothing else. It draws as the program's loop does: a few
 * frames after every event, then it sleeps until the next one; closing the
 * window ends it with 0.
 *
 *   bare_window [CLASS]      (X11 class name, default "ostrel-bare")
 */
#include <GLFW/glfw3.h>

int main(int argc, char** argv) {
  const char* class_name = argc > 1 ? argv[1] : "ostrel-bare";
  if (!glfwInit()) return 1;
  glfwWindowHintString(GLFW_X11_CLASS_NAME, class_name);
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, class_name);
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  GLFWwindow* window = glfwCreateWindow(1320, 860, "bare window", NULL, NULL);
  if (!window) {
    glfwTerminate();
    return 1;
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  int frames_left = 3;
  while (!glfwWindowShouldClose(window)) {
    if (frames_left <= 0) {
      glfwWaitEvents();
      frames_left = 3;
    } else {
      glfwPollEvents();
    }
    int w = 0, h = 0;
    glfwGetFramebufferSize(window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(18.0f / 255.0f, 17.0f / 255.0f, 23.0f / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glfwSwapBuffers(window);
    --frames_left;
  }
  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}
