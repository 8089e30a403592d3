-- login: from the board's menu to the game's command prompt
-- Answers the practice game's server menu (A, any key at [Pause], N for
-- the log), and on boards that ask for them the user name and password
-- of the dialing directory's entry (the password goes straight from its
-- file to the line; this script never sees it).

local answered = {}
local function answer(pattern, keys)
  answered[#answered + 1] = on_text(pattern, function()
    send(type(keys) == "function" and keys() or keys)
  end)
end

answer("^Selection %(%? for menu%)", "A")
answer("%[Pause%]", " ")
answer("^Show today's log%?", "N")
answer("[Nn]ame[^:]*: *$", function()
  local user = login.user()
  if user == "" then return "" end
  return user .. "\r"
end)
answered[#answered + 1] = on_text("[Pp]assword[^:]*: *$", function()
  if not login.send_password() then echo("No password kept for this board: type it yourself.") end
end)

local prompt = waitfor("Command [", 120000)
for _, handle in ipairs(answered) do handle:remove() end
if prompt then
  echo("Logged in.")
else
  echo("No command prompt within two minutes.")
end
