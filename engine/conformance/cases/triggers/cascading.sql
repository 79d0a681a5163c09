CREATE TABLE orders (id NUMBER, amount NUMBER);
CREATE TABLE audit_log (msg VARCHAR2(60));
CREATE TABLE counter (n NUMBER);
INSERT INTO counter VALUES (0);

CREATE TRIGGER orders_audit AFTER INSERT OR DELETE ON orders FOR EACH ROW
BEGIN
  IF INSERTING THEN
    INSERT INTO audit_log VALUES ('order ' || :new.id || ' for ' || :new.amount);
  ELSE
    INSERT INTO audit_log VALUES ('order ' || :old.id || ' removed');
  END IF;
END;
/

CREATE TRIGGER audit_count BEFORE INSERT ON audit_log FOR EACH ROW
BEGIN
  UPDATE counter SET n = n + 1;
  :new.msg := :new.msg || '.';
END;
/

CREATE PROCEDURE add_order(p_id NUMBER, p_amount NUMBER) IS
BEGIN
  INSERT INTO orders VALUES (p_id, p_amount);
END;
/

DECLARE
  n NUMBER;
BEGIN
  add_order(1, 10);
  add_order(2, 20);
  DELETE FROM orders WHERE id = 1;
  FOR r IN (SELECT msg FROM audit_log ORDER BY msg) LOOP
    dbms_output.put_line(r.msg);
  END LOOP;
  SELECT n INTO n FROM counter;
  dbms_output.put_line('counted ' || n);
END;
/

CREATE TABLE ping (n NUMBER);

CREATE TRIGGER ping_again AFTER INSERT ON ping FOR EACH ROW
BEGIN
  INSERT INTO ping VALUES (:new.n + 1);
END;
/

DECLARE
  n NUMBER;
BEGIN
  INSERT INTO ping VALUES (1);
EXCEPTION
  WHEN OTHERS THEN
    dbms_output.put_line(SQLERRM);
    SELECT COUNT(*) INTO n FROM ping;
    dbms_output.put_line('rows ' || n);
END;
/
