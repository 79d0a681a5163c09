-- Local subprograms see the variables of the enclosing units at call time.
DECLARE
  total NUMBER := 0;
  PROCEDURE outer_proc(n NUMBER) IS
    factor NUMBER := 2;
    PROCEDURE add(v NUMBER) IS
    BEGIN
      total := total + v * factor;
    END;
  BEGIN
    add(n);
    factor := 3;
    add(n);
  END;
BEGIN
  outer_proc(1);
  outer_proc(10);
  DBMS_OUTPUT.PUT_LINE(total);
END;
/
