DECLARE
  -- The debug script the debugger opens on the demo schema (docs/demo/demo_schema.sql): step
  -- into demo_pkg.run, watch l_total grow, set a breakpoint in demo_pkg.factorial.
  l_rounds  PLS_INTEGER := 0;
  l_total   NUMBER := 0;
  l_name    VARCHAR2(40);
BEGIN
  FOR i IN 1 .. 3 LOOP
    l_rounds := l_rounds + 1;
    l_total := l_total + demo_pkg.factorial(i);
  END LOOP;
  l_name := demo_pkg.employee_name(103);
  DBMS_OUTPUT.PUT_LINE(l_name || ': ' || l_total);
  demo_pkg.run(l_rounds);
END;
