-- The GLFW values that key events carry.
local lualib = require("lualib_bundle")

local glfw = lualib.class("glfw")
glfw.GLFW_RELEASE = 0
glfw.GLFW_PRESS = 1
glfw.GLFW_REPEAT = 2
glfw.GLFW_KEY_ESCAPE = 256
glfw.GLFW_KEY_ENTER = 257
glfw.GLFW_KEY_RIGHT = 262
glfw.GLFW_KEY_LEFT = 263
glfw.GLFW_KEY_DOWN = 264
glfw.GLFW_KEY_UP = 265
glfw.GLFW_KEY_F4 = 293
glfw.GLFW_DONT_CARE = -1

return { glfw = glfw }
