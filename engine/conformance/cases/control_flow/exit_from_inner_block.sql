-- EXIT and CONTINUE act on the enclosing loop even from inside nested blocks.
DECLARE
  n PLS_INTEGER := 0;
BEGIN
  LOOP
    n := n + 1;
    BEGIN
      IF n = 2 THEN
        CONTINUE;
      END IF;
      DBMS_OUTPUT.PUT_LINE('n=' || n);
      IF n >= 3 THEN
        EXIT;
      END IF;
    END;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('after loop n=' || n);
  FOR i IN 1 .. 5 LOOP
    DECLARE
      limit_reached EXCEPTION;
    BEGIN
      IF i = 3 THEN
        RAISE limit_reached;
      END IF;
      DBMS_OUTPUT.PUT_LINE('i=' || i);
    EXCEPTION
      WHEN limit_reached THEN
        DBMS_OUTPUT.PUT_LINE('handler exits the loop at i=' || i);
        EXIT;
    END;
  END LOOP;
END;
/
