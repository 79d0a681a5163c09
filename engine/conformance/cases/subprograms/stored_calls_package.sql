-- Frames of standalone and packaged units appear in the error stack with their owners.
CREATE OR REPLACE PACKAGE validator IS
  PROCEDURE check_positive(n NUMBER);
END;
/
CREATE OR REPLACE PACKAGE BODY validator IS
  PROCEDURE check_positive(n NUMBER) IS
  BEGIN
    IF n <= 0 THEN
      RAISE_APPLICATION_ERROR(-20300, 'not positive: ' || n);
    END IF;
  END;
END;
/
CREATE OR REPLACE PROCEDURE store_amount(n NUMBER) IS
BEGIN
  validator.check_positive(n);
  DBMS_OUTPUT.PUT_LINE('stored ' || n);
END;
/
BEGIN
  store_amount(5);
  store_amount(-1);
END;
/
