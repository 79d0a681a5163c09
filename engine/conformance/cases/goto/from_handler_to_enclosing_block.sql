-- A handler may jump to a label of the enclosing block: here, to retry its own block.
DECLARE
  tries PLS_INTEGER := 0;
BEGIN
  <<retry>>
  BEGIN
    tries := tries + 1;
    IF tries < 3 THEN
      RAISE NO_DATA_FOUND;
    END IF;
    DBMS_OUTPUT.PUT_LINE('succeeded after ' || tries);
  EXCEPTION
    WHEN NO_DATA_FOUND THEN
      DBMS_OUTPUT.PUT_LINE('failed try ' || tries);
      GOTO retry;
  END;
END;
/
CREATE OR REPLACE PROCEDURE count_down(n IN PLS_INTEGER) IS
  left_over PLS_INTEGER := n;
BEGIN
  <<top>>
  IF left_over > 0 THEN
    DBMS_OUTPUT.PUT_LINE('left ' || left_over);
    left_over := left_over - 1;
    GOTO top;
  END IF;
  DBMS_OUTPUT.PUT_LINE('liftoff');
END;
/
BEGIN
  count_down(2);
END;
/
