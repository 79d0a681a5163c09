DECLARE
  TYPE flags_t IS TABLE OF BOOLEAN INDEX BY PLS_INTEGER;
  TYPE opt_t IS RECORD (name VARCHAR2(10), enabled BOOLEAN := FALSE);
  flags flags_t;
  o opt_t;
  on_count PLS_INTEGER := 0;
BEGIN
  FOR i IN 1 .. 6 LOOP
    flags(i) := MOD(i, 3) = 0;
  END LOOP;
  flags(7) := NULL;
  FOR i IN 1 .. flags.COUNT LOOP
    IF flags(i) THEN
      on_count := on_count + 1;
    END IF;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(flags.COUNT || ' flags, ' || on_count || ' on');
  IF flags(7) IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('NULL element kept');
  END IF;
  o.name := 'debug';
  IF NOT o.enabled THEN
    o.enabled := TRUE;
  END IF;
  DBMS_OUTPUT.PUT_LINE(o.name || ' ' || CASE o.enabled WHEN TRUE THEN 'on' ELSE 'off' END);
END;
/
