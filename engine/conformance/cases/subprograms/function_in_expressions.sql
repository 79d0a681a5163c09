DECLARE
  calls PLS_INTEGER := 0;
  FUNCTION next_val RETURN PLS_INTEGER IS
  BEGIN
    calls := calls + 1;
    RETURN calls;
  END;
  FUNCTION is_positive(n NUMBER) RETURN BOOLEAN IS
  BEGIN
    RETURN n > 0;
  END;
BEGIN
  DBMS_OUTPUT.PUT_LINE(next_val * 10);
  IF is_positive(next_val) AND NOT is_positive(-1) THEN
    DBMS_OUTPUT.PUT_LINE('boolean function in IF');
  END IF;
  IF FALSE AND is_positive(next_val) THEN
    NULL;
  END IF;
  IF TRUE OR is_positive(next_val) THEN
    NULL;
  END IF;
  DBMS_OUTPUT.PUT_LINE('calls=' || calls || ' (AND/OR short-circuit)');
  FOR i IN 1 .. next_val LOOP
    NULL;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('calls=' || calls || ' (FOR bound evaluated once)');
END;
/
