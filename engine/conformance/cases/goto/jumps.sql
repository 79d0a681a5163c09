-- Backward and forward jumps, out of loops and out of a sub-block.
DECLARE
  n PLS_INTEGER := 0;
BEGIN
  <<again>>
  n := n + 1;
  IF n < 3 THEN
    DBMS_OUTPUT.PUT_LINE('pass ' || n);
    GOTO again;
  END IF;
  GOTO skip;
  DBMS_OUTPUT.PUT_LINE('never printed');
  <<skip>>
  DBMS_OUTPUT.PUT_LINE('after skip, n = ' || n);
  FOR i IN 1 .. 10 LOOP
    WHILE TRUE LOOP
      IF i = 2 THEN
        GOTO out_of_loops;
      END IF;
      EXIT;
    END LOOP;
    DBMS_OUTPUT.PUT_LINE('loop ' || i);
  END LOOP;
  <<out_of_loops>>
  BEGIN
    DBMS_OUTPUT.PUT_LINE('inner block');
    GOTO done;
    DBMS_OUTPUT.PUT_LINE('never printed either');
  END;
  DBMS_OUTPUT.PUT_LINE('skipped by the jump out of the block');
  <<done>>
  DBMS_OUTPUT.PUT_LINE('done');
END;
/
