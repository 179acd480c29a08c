// The floor that the start-up probe (scripts/startup_probe.sh) measures the
// program against: the smallest Dear ImGui program of the program's window
// size and framebuffer hints, with the toolkit's default font atlas and its
// own GLFW and OpenGL 3 back ends, showing one small window with one line of
// text on the dark theme's panel colour (the colour the probe waits for)
// from its first frame on. It draws as the program's loop does: a few frames
// after every event, then it sleeps until the next one; closing the window
// ends it with 0.
//
//   bare_imgui [CLASS]      (X11 class name, default "ostrel-bare")
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

int main(int argc, char** argv) {
  const char* class_name = argc > 1 ? argv[1] : "ostrel-bare";
  if (!glfwInit()) return 1;
  glfwWindowHintString(GLFW_X11_CLASS_NAME, class_name);
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, class_name);
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  GLFWwindow* window = glfwCreateWindow(1320, 860, "bare imgui", nullptr, nullptr);
  if (!window) {
    glfwTerminate();
    return 1;
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui_ImplGlfw_InitForOpenGL(window, true);
  ImGui_ImplOpenGL3_Init(nullptr);

  int frames_left = 3;
  while (!glfwWindowShouldClose(window)) {
    if (frames_left <= 0) {
      glfwWaitEvents();
      frames_left = 3;
    } else {
      glfwPollEvents();
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    // A window of a given size, so that the first frame draws it (one that
    // sizes itself to its content is hidden in its first frame).
    ImGui::SetNextWindowPos(ImVec2(20.0f, 20.0f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(400.0f, 120.0f), ImGuiCond_Always);
    ImGui::Begin("bare");
    ImGui::TextUnformatted("A window, the default font, one frame.");
    ImGui::End();
    ImGui::Render();
    int w = 0, h = 0;
    glfwGetFramebufferSize(window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(18.0f / 255.0f, 17.0f / 255.0f, 23.0f / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(window);
    --frames_left;
  }
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}
