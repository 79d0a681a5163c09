-- Lua 5.4 twin of the call_heavy workload: one call of a small local function per iteration.
-- Prints checksum=<value> and, on stderr, cpu_ns=<ns>: the CPU time of the loop alone (os.clock).
local n = tonumber(arg[1]) or 2000000
local clock = os.clock

local function add_mod(a, b)
  return (a + b) % 1000003
end

local t0 = clock()
local s = 0
for i = 1, n do
  s = add_mod(s, i)
end
local t1 = clock()
print("checksum=" .. s)
io.stderr:write(string.format("cpu_ns=%d\n", math.floor((t1 - t0) * 1e9)))
