-- explore: visits the unexplored sectors, nearest first
-- Moves one warp at a time from the command prompt, learning the warps
-- from each sector's display (the game shows an unexplored sector in
-- brackets), and always heads for the nearest unexplored one. Stops after the number of new sectors asked for, when
-- none is left within reach, or when turns run low.

local want = tonumber(ask("How many new sectors to explore?") or "") or 0
if want <= 0 then return end

local triggers = {}
local function finish(message)
  for _, t in ipairs(triggers) do t:remove() end
  echo(message)
end

local warps = {}    -- sector -> the sectors its display lists
local visited = {}  -- sectors been in
local unexplored = {}  -- sectors a display showed in brackets
local blocked = {}  -- sectors the ship was driven back from
local here
local turns

triggers[#triggers + 1] = on_line("^Sector  : (%d+)", function(line)
  here = tonumber(line:match("^Sector  : (%d+)"))
end)
triggers[#triggers + 1] = on_line("^Warps to Sector%(s%) :", function(line)
  local list = {}
  for bracket, n in line:gmatch("(%(?)(%d+)") do
    n = tonumber(n)
    list[#list + 1] = n
    if bracket == "(" and not visited[n] then unexplored[n] = true end
  end
  if here then warps[here] = list end
end)
triggers[#triggers + 1] = on_line("turns? left", function(line)
  turns = tonumber((line:gsub(",", "")):match("(%d+) turns? left"))
end)
triggers[#triggers + 1] = on_text("%[Pause%]", function() send(" ") end)

-- The display of the sector the ship is in.
send("D")
if not waitfor("Command [", 30000) then return finish("No command prompt.") end
if not here then return finish("The sector display was not understood.") end
visited[here] = true

-- The first hop towards the nearest unexplored sector by the warps known
-- (a breadth-first search); when none is known, towards the nearest
-- sector whose warps are not known yet, which may show some.
local function next_hop()
  local from = {[here] = here}
  local queue, head = {here}, 1
  local fallback
  while queue[head] do
    local s = queue[head]
    head = head + 1
    for _, n in ipairs(warps[s] or {}) do
      if from[n] == nil and not blocked[n] then
        from[n] = s
        if unexplored[n] or (not fallback and warps[n] == nil) then
          local target = n
          while from[n] ~= here do n = from[n] end
          if unexplored[target] then return n end
          fallback = n
        end
        queue[#queue + 1] = n
      end
    end
  end
  return fallback
end

local found = 0
while found < want do
  if turns and turns < 10 then
    echo("Turns are running low: explore stops.")
    break
  end
  local hop = next_hop()
  if not hop then
    echo("No sector left within reach.")
    break
  end
  send(hop .. "\r")
  -- The game shows the sector the ship is in after the move: the one
  -- moved to, or the one it was driven back to.
  local shown = waitline("^Sector  : %d+", 30000)
  if not shown or not waitfor("Command [", 30000) then
    echo("No answer to the move to " .. hop .. ".")
    break
  end
  if here ~= hop then
    blocked[hop] = true
    unexplored[hop] = nil
  end
  visited[here] = true
  if unexplored[here] then
    unexplored[here] = nil
    found = found + 1
  end
end
store("explored", found)
finish("Explored " .. found .. " new sectors.")
