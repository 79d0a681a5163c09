DECLARE
  app_error EXCEPTION;
  PRAGMA EXCEPTION_INIT(app_error, -20001);
  div_zero EXCEPTION;
  PRAGMA EXCEPTION_INIT(div_zero, -1476);
  z NUMBER := 0;
BEGIN
  BEGIN
    RAISE_APPLICATION_ERROR(-20001, 'Boom');
  EXCEPTION
    WHEN app_error THEN
      DBMS_OUTPUT.PUT_LINE('app_error: ' || SQLCODE || ' ' || SQLERRM);
  END;
  BEGIN
    z := 1 / z;
  EXCEPTION
    WHEN div_zero THEN
      DBMS_OUTPUT.PUT_LINE('div_zero: ' || SQLCODE || ' ' || SQLERRM);
  END;
  BEGIN
    RAISE div_zero;
  EXCEPTION
    WHEN ZERO_DIVIDE THEN
      DBMS_OUTPUT.PUT_LINE('ZERO_DIVIDE catches RAISE div_zero: ' || SQLERRM);
  END;
  RAISE div_zero;
END;
/
