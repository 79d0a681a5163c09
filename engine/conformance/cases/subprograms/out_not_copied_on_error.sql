-- OUT and IN OUT values are copied back only on normal return.
DECLARE
  x NUMBER := 1;
  y NUMBER := 1;
  PROCEDURE fail(p_out OUT NUMBER, p_inout IN OUT NUMBER) IS
  BEGIN
    p_out := 100;
    p_inout := 200;
    RAISE_APPLICATION_ERROR(-20001, 'fail');
  END;
BEGIN
  fail(x, y);
EXCEPTION
  WHEN OTHERS THEN
    DBMS_OUTPUT.PUT_LINE(x || ' ' || y);
END;
/
