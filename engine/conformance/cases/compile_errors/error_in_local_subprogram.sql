-- Positions inside local subprograms count from the block's first line.
DECLARE
  PROCEDURE p IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('p');
    missing_thing;
  END;
BEGIN
  p;
END;
/
CREATE OR REPLACE PROCEDURE outer_with_local IS
  FUNCTION f RETURN NUMBER IS
  BEGIN
    RETURN undefined_value;
  END;
BEGIN
  DBMS_OUTPUT.PUT_LINE(f);
END;
/
