CREATE OR REPLACE PACKAGE errs IS
  not_found EXCEPTION;
  bad_input EXCEPTION;
  PRAGMA EXCEPTION_INIT(bad_input, -20200);
  PROCEDURE lookup(k NUMBER);
END errs;
/
CREATE OR REPLACE PACKAGE BODY errs IS
  PROCEDURE lookup(k NUMBER) IS
  BEGIN
    IF k IS NULL THEN
      RAISE_APPLICATION_ERROR(-20200, 'key must not be NULL');
    ELSIF k > 10 THEN
      RAISE not_found;
    END IF;
    DBMS_OUTPUT.PUT_LINE('found ' || k);
  END;
END errs;
/
BEGIN
  errs.lookup(1);
  BEGIN
    errs.lookup(NULL);
  EXCEPTION
    WHEN errs.bad_input THEN
      DBMS_OUTPUT.PUT_LINE('bad_input: ' || SQLERRM);
  END;
  BEGIN
    errs.lookup(11);
  EXCEPTION
    WHEN errs.not_found THEN
      DBMS_OUTPUT.PUT_LINE('not_found: ' || SQLCODE);
  END;
  errs.lookup(12);
END;
/
