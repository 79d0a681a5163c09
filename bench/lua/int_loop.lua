-- Lua 5.4 twin of the int_loop workload: the same integer arithmetic and checksum.
-- Prints checksum=<value> and, on stderr, cpu_ns=<ns>: the CPU time of the loop alone (os.clock).
local n = tonumber(arg[1]) or 10000000
local clock = os.clock
local t0 = clock()
local s = 0
for i = 1, n do
  if i % 3 == 0 then
    s = (s + i * 7) % 1000003
  else
    s = s + 1
  end
end
local t1 = clock()
print("checksum=" .. s)
io.stderr:write(string.format("cpu_ns=%d\n", math.floor((t1 - t0) * 1e9)))
